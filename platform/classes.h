// The Classes unit of the class library: lists, persistent objects, collections, string lists,
// streams, threads, components, actions and component streaming.
#pragma once

#include "platform/basicaction.h"
#include "platform/classreg.h"
#include "platform/collections.h"
#include "platform/component.h"
#include "platform/fileio.h"
#include "platform/filer.h"
#include "platform/lists.h"
#include "platform/persistent.h"
#include "platform/streams.h"
#include "platform/stringlist.h"
#include "platform/textform.h"
#include "platform/thread.h"
