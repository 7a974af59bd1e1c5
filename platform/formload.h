// Form files: a form's stored form (the component stream, or its text form) read into a new
// instance of the form's class, as the library makes a form that has a form file. The class
// is the one registered under the name the file gives its root (the caller finds it, so that it
// can say where the name stands); the events the file names bind to the methods the class
// publishes, and a method it does not publish fails the read ("Method <name> not found").
//
// A form or data module (a TCustomForm or TDataModule descendant) is made by its constructor
// with no form of its own, then read: csLoading while it is read, Loaded on every component read
// when the read is complete, then its OnCreate. Its window is not made and it does not show: a
// program shows its forms. Any other component class is made and read the same way, without an
// OnCreate of its own.
//
// With Designing the root is in the designing state from before the read, so what it holds
// starts nothing (connection lists stay unconnected) and OnCreate does not fire; the reader
// leaves a designed root's name alone, so the caller names it.
//
// A read that fails frees the new root with everything it read and raises the reader's error,
// which says where (the offset of the stream, the line of the text).
#pragma once

#include "platform/streams.h"

// EClassNotFound when FormClass is not a component class that can be made with an owner.
TComponent* CreateFormFromStream(TStream* Stream, TClass FormClass, TComponent* AOwner, bool Designing = false);
TComponent* CreateFormFromText(const String& Text, TClass FormClass, TComponent* AOwner, bool Designing = false);
