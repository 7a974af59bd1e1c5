// The registry of persistent classes that the reader can create by name. Names compare without
// regard to case; lookups are hashed.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/rtlconsts.h"
#include "platform/system.h"

// Registers the class and its ancestors up to (not including) TPersistent. Registering a class
// again does nothing; another class under a name already taken raises EFilerError.
void RegisterClass(TClass AClass);
void RegisterClasses(std::span<const TClass> AClasses);
void RegisterClasses(std::initializer_list<TClass> AClasses);
// An extra name under which the class is found.
void RegisterClassAlias(TClass AClass, const String& Alias);
// Removes the class and its aliases; its ancestors stay registered.
void UnRegisterClass(TClass AClass);
void UnRegisterClasses(std::span<const TClass> AClasses);
void UnRegisterClasses(std::initializer_list<TClass> AClasses);

// The registered class of that name, or nullptr.
TClass GetClass(std::string_view AClassName);
// The same, raising EClassNotFound "Class <name> not found" when there is none.
TClass FindClass(std::string_view AClassName);
