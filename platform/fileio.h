// The small file helpers of the class library over POSIX file descriptors: a handle is the
// descriptor, -1 means failure and errno tells why.
#pragma once

#include "platform/sysutils.h"

// File open modes: one access mode, or fmCreate, plus one share mode.
inline constexpr Word fmCreate = 0xFF00;
inline constexpr Word fmOpenRead = 0x0000;
inline constexpr Word fmOpenWrite = 0x0001;
inline constexpr Word fmOpenReadWrite = 0x0002;
inline constexpr Word fmShareCompat = 0x0000;
inline constexpr Word fmShareExclusive = 0x0010;
inline constexpr Word fmShareDenyWrite = 0x0020;
inline constexpr Word fmShareDenyRead = 0x0030;
inline constexpr Word fmShareDenyNone = 0x0040;

// Share modes. POSIX has no mandatory share modes, so they are kept by this process alone: every
// handle that FileOpen or FileCreate returns is recorded with its access and share mode until
// FileClose, and an open that conflicts with a recorded one of the same file (device and inode)
// fails with EBUSY, as a sharing violation would. Other processes are not constrained.
// fmShareCompat denies nothing, like fmShareDenyNone. A descriptor closed behind FileClose's back
// stays recorded until its number is handed out again.

// Opens an existing file with the access and share mode of Mode; directories are refused (EISDIR).
Integer FileOpen(const String& FileName, Cardinal Mode);
// Creates the file, or truncates an existing one, for reading and writing; the share bits of Mode
// apply. An existing file held against this open is left untouched.
Integer FileCreate(const String& FileName, Cardinal Mode = fmShareCompat);
// Move up to Count bytes in one transfer and return how many moved, or -1. A pipe or a terminal
// may move fewer than asked; an interrupting signal is retried.
Integer FileRead(Integer Handle, void* Buffer, Cardinal Count);
Integer FileWrite(Integer Handle, const void* Buffer, Cardinal Count);
// Origin 0 = from the start, 1 = from the current position, 2 = from the end; returns the new
// position or -1. The 32-bit form also fails (EOVERFLOW) when the new position does not fit.
Integer FileSeek(Integer Handle, Integer Offset, Integer Origin);
Int64 FileSeek(Integer Handle, Int64 Offset, Integer Origin);
void FileClose(Integer Handle);
// Whether the name is an existing file other than a directory.
bool FileExists(const String& FileName);
bool DeleteFile(const String& FileName);
// The operating system's text for an errno value.
String SysErrorMessage(Integer ErrorCode);
