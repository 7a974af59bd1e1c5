// The class library's own messages, in one place, and the exceptions of the Classes unit.
// Messages with %s/%d placeholders are filled with Fmt.
#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/sysutils.h"

// The second macro argument names the parent class, so the order of these lines matters: a parent
// has to be declared before the classes that derive from it.
ZEL_DECLARE_EXCEPTION(EListError, Exception);
// Lies under EListError, so a handler for EListError catches the string list errors too.
ZEL_DECLARE_EXCEPTION(EStringListError, EListError);
ZEL_DECLARE_EXCEPTION(EBitsError, Exception);
ZEL_DECLARE_EXCEPTION(EStreamError, Exception);
// A handler for EStreamError also catches the read, write, create, open and filer errors. Where a
// try block handles both, the narrower class has to come first, since C++ takes the first handler
// that matches.
ZEL_DECLARE_EXCEPTION(EReadError, EStreamError);
ZEL_DECLARE_EXCEPTION(EWriteError, EStreamError);
ZEL_DECLARE_EXCEPTION(EFCreateError, EStreamError);
ZEL_DECLARE_EXCEPTION(EFOpenError, EStreamError);
ZEL_DECLARE_EXCEPTION(EFilerError, EStreamError);
// Two steps below EStreamError: handlers for EFilerError and for EStreamError both catch it, as
// they do the next two classes.
ZEL_DECLARE_EXCEPTION(EClassNotFound, EFilerError);
ZEL_DECLARE_EXCEPTION(EMethodNotFound, EFilerError);
ZEL_DECLARE_EXCEPTION(EInvalidImage, EFilerError);
// Derives from Exception directly, so a handler for EStreamError around the parsing of a text form
// does not catch it.
ZEL_DECLARE_EXCEPTION(EParserError, Exception);
ZEL_DECLARE_EXCEPTION(EResNotFound, Exception);
ZEL_DECLARE_EXCEPTION(EComponentError, Exception);
ZEL_DECLARE_EXCEPTION(EThread, Exception);
ZEL_DECLARE_EXCEPTION(EOutOfResources, Exception);

// Replaces each %s or %d, in order, by the next argument; "%%" is a percent sign.
String Fmt(std::string_view pattern, std::initializer_list<std::string_view> args);

// Names and texts read from a stream, made fit for a message: a damaged stream may hold any bytes
// where a name belongs, and a message never carries control characters or NUL.
// A name as it is when it is identifiers joined by dots (each may carry an index, "Items[2]");
// anything else is quoted as the text form quotes strings ('it''s'#0'x': printable ASCII between
// quotes, every other byte as #<byte>) and cut after 64 bytes with "...".
String MessageName(std::string_view Name);
// Text with every control byte, DEL and byte that is not part of valid UTF-8 written as #<byte>.
String PrintableText(std::string_view Text);

namespace rtl {
// Lists and strings
inline constexpr std::string_view SListIndexError = "List index out of bounds (%s)";
// Fmt takes string views, so a number has to be turned into text first: "-1" gives "List capacity
// out of bounds (-1)".
inline constexpr std::string_view SListCapacityError = "List capacity out of bounds (%s)";
inline constexpr std::string_view SListCountError = "List count out of bounds (%s)";
// Has no placeholder and can be used without Fmt; it does not tell which string was the duplicate.
inline constexpr std::string_view SDuplicateString = "String list does not allow duplicates";
inline constexpr std::string_view SSortedListError = "Operation not allowed on sorted string list";
// The dollar sign is the Pascal mark of a hexadecimal number and belongs to the pattern. The
// argument holds the digits alone, or the sign would show twice; the same goes for the other "$%s"
// patterns.
inline constexpr std::string_view SDuplicateItem = "List does not allow duplicates ($%s)";
inline constexpr std::string_view SBitsIndexError = "Bits index out of range";
// Persistent objects and collections
inline constexpr std::string_view SAssignError = "Cannot assign a %s to a %s";
// The item class comes first, the collection second. Fmt fills by position and checks nothing, so
// swapped arguments give a wrong message without any error.
inline constexpr std::string_view SInvalidCollectionItem = "%s is not an item class of collection %s";
// Streams and files
inline constexpr std::string_view SReadError = "Stream read error";
inline constexpr std::string_view SWriteError = "Stream write error";
// The method name is part of the pattern, so the argument is the class name alone: "TStream" gives
// "TStream.Seek not implemented".
inline constexpr std::string_view SSeekNotImplemented = "%s.Seek not implemented";
inline constexpr std::string_view SMemoryStreamError = "Out of memory while expanding memory stream";
// File name first, then the reason. The double quotes around the name belong to the pattern, so
// the name is passed without them.
inline constexpr std::string_view SFCreateError = "Cannot create file \"%s\": %s";
// Takes the same arguments in the same order as SFCreateError.
inline constexpr std::string_view SFOpenError = "Cannot open file \"%s\": %s";
inline constexpr std::string_view SResNotFound = "Resource %s not found";
inline constexpr std::string_view SInvalidHandle = "Invalid stream handle %s";
// Components and streaming
inline constexpr std::string_view SInvalidName = "'%s' is not a valid component name";
// Puts no quotes around the name, unlike SInvalidName. A name that went through MessageName brings
// its own quotes when it is not a plain name path.
inline constexpr std::string_view SDuplicateName = "A component named %s already exists";
inline constexpr std::string_view SClassNotFound = "Class %s not found";
// Reads the same as SInvalidPropertyValue, but the two are separate constants: a change to the
// wording of one leaves the other as it was.
inline constexpr std::string_view SInvalidProperty = "Invalid property value";
inline constexpr std::string_view SUnknownProperty = "Property %s does not exist";
inline constexpr std::string_view SInvalidPropertyValue = "Invalid property value";
// Speaks of the format of a component stream, not of a picture; picture files have
// SInvalidImageFile.
inline constexpr std::string_view SInvalidImage = "Invalid stream format";
inline constexpr std::string_view SMethodNotFound = "Method %s not found";
// The single quotes are in the pattern. A name that MessageName has already quoted would show two
// pairs.
inline constexpr std::string_view SAncestorNotFound = "Ancestor for '%s' not found";
// Does not say which property; SPropertyReadOnly is the form that takes a name.
inline constexpr std::string_view SReadOnlyProperty = "Property is read-only";
// Threads
inline constexpr std::string_view SThreadCreateError = "Thread creation error: %s";
// Fmt treats %s and %d alike, so the number is passed as text too: {"no access", "5"} gives
// "Thread Error: no access (5)".
inline constexpr std::string_view SThreadError = "Thread Error: %s (%d)";
inline constexpr std::string_view SThreadSuspendRunning = "Cannot suspend a running thread";
inline constexpr std::string_view SThreadWaitOnSelf = "A thread cannot wait for itself";

// The window system (clock, winsys, input)
inline constexpr std::string_view SClockBackwards = "The clock cannot go back (%s ms)";
inline constexpr std::string_view SNotAWindowHandle = "$%s is not a window handle";
// Tells more than SNotAWindowHandle: the value did name a window once, and that window is gone.
inline constexpr std::string_view SStaleWindowHandle = "Window handle $%s is stale: its window was destroyed";
// The argument is the name of the operation that was called, since it opens the sentence.
inline constexpr std::string_view SWindowOtherThread = "%s must be called on the window system's thread";
inline constexpr std::string_view SNoWindowClass = "Window class '%s' is not registered";
inline constexpr std::string_view SWindowClassExists = "Window class '%s' is already registered";
// Class name first, then the number of windows, as text.
inline constexpr std::string_view SWindowClassInUse = "Window class '%s' still has %s windows";
inline constexpr std::string_view SChildNeedsParent = "A child window needs a parent window";
// The window to be moved comes first and the descendant proposed as its parent second; accepting
// it would close a loop in the window tree.
inline constexpr std::string_view SParentCycle = "Window $%s cannot become a child of its own descendant $%s";
inline constexpr std::string_view SBadWindowLongIndex = "Invalid window long index %s";
inline constexpr std::string_view SWndProcIsClosure = "The window procedure is a closure: use GetWindowProc and SetWindowProc";
// Three arguments: the depth limit, the message and the window. The first is read as decimal,
// while the other two follow a dollar sign and have to be hexadecimal digits.
inline constexpr std::string_view SSendTooDeep = "SendMessage nested more than %s deep: message $%s to window $%s";
// The message number follows a dollar sign but the parameter does not, so a hexadecimal parameter
// has to bring its own mark.
inline constexpr std::string_view SPostParamTooWide = "A posted message carries 32-bit parameters: message $%s cannot carry %s";
inline constexpr std::string_view SNoInputLeft = "The message queue is empty, no timer is due and no input is left to wait for";
// The window named as the place comes first, and the window being placed second.
inline constexpr std::string_view SBadZOrder = "$%s is not a sibling of window $%s to place it after";
inline constexpr std::string_view SClipboardNotOpen = "The clipboard is not open";
// The "x" between the placeholders is plain text: {"0", "600"} gives "Invalid screen size 0x600",
// a size and not a hexadecimal number.
inline constexpr std::string_view SBadScreenSize = "Invalid screen size %sx%s";
inline constexpr std::string_view SBadDoubleClickTime = "Invalid double-click time %s";
inline constexpr std::string_view STooManyWindows = "Too many windows: %s at once";
inline constexpr std::string_view SBadScrollBar = "Invalid scroll bar %s";
inline constexpr std::string_view SBadInputWindow = "Input at window $%s: the window is not showing";
// Four bare numbers with nothing in the text to name them, so a swapped pair goes unnoticed; the
// caller has to keep to the order of a rectangle's edges.
inline constexpr std::string_view SScreenPartOutside = "The rectangle (%s, %s, %s, %s) lies outside the screen";

// Checks of the library's own operations
inline constexpr std::string_view SUnlockNotHeld = "%s called by a thread that does not hold the lock";
inline constexpr std::string_view SNotAnItemClass = "%s is not a collection item class";
inline constexpr std::string_view SCannotCreateItem = "Cannot create an item of class %s: it has no public constructor taking the collection";
inline constexpr std::string_view SNoItemClass = "Collection %s has no item class";
// The argument is what stands before the dot; the method name is fixed in the pattern.
inline constexpr std::string_view SUnbalancedEndUpdate = "%s.EndUpdate without a matching BeginUpdate";
// The dot is in the pattern and its two sides are separate arguments: {"TBitmap",
// "LoadFromStream"} gives "TBitmap.LoadFromStream needs a stream".
inline constexpr std::string_view SNoStream = "%s.%s needs a stream";
inline constexpr std::string_view SNoCompare = "%s.CustomSort needs a compare function";
// Offset first, then the position or origin it counts from: {"-5", "0"} gives "Stream seek out of
// range: offset -5 from 0".
inline constexpr std::string_view SSeekOutOfRange = "Stream seek out of range: offset %d from %s";
inline constexpr std::string_view SInvalidSeekOrigin = "Invalid stream seek origin %d";
inline constexpr std::string_view SStreamSizeError = "Invalid stream size %d";
inline constexpr std::string_view SStreamSizeLimit = "A stream cannot grow beyond %d bytes";
// The rejected capacity comes first, the size it has to cover second: {"10", "20"} gives "Memory
// stream capacity 10 is less than its size 20".
inline constexpr std::string_view SMemoryCapacityError = "Memory stream capacity %d is less than its size %d";
// Handle, wanted size and reason, in that order; the reason ends the sentence.
inline constexpr std::string_view SSetSizeError = "Cannot set the size of the stream on handle %d to %d: %s";
// One placeholder where SNoStream has two, so a caller that names a method passes the whole name,
// dot included.
inline constexpr std::string_view SNilStream = "%s needs a stream, got nil";
inline constexpr std::string_view SCantWriteResourceStreamError = "Cannot write to a resource stream";
// The calling thread comes first and the main thread second. Both are needed to see from the
// message alone which thread went wrong.
inline constexpr std::string_view SCheckSynchronizeThread = "CheckSynchronize must be called on the main thread (thread %s called it, the main thread is %s)";
inline constexpr std::string_view SThreadWaitNotStarted = "Cannot wait for a thread that was never started";
inline constexpr std::string_view SThreadBadPriority = "Invalid thread priority";

// Streaming and text forms
inline constexpr std::string_view SErrorReading = "Error reading %s: %s";
// The leading space lets it be appended to another message: filled with "12" after SReadError it
// gives "Stream read error at offset 12".
inline constexpr std::string_view SAtOffset = " at offset %d";
// Opens with the words of SInvalidImage and adds the cause; SNestingTooDeepText is the variant
// that does not mention a stream.
inline constexpr std::string_view SNestingTooDeep = "Invalid stream format: nesting too deep";
inline constexpr std::string_view SUnresolvedReference = "Unresolved reference to component %s";
// Component name first, then the class the reference asks for.
inline constexpr std::string_view SReferenceClass = "Component %s is not a %s";
// Method first, event second.
inline constexpr std::string_view SMethodSignature = "Method %s does not match the type of event %s";
inline constexpr std::string_view SNotSubObject = "Property %s does not hold an object";
inline constexpr std::string_view SFilerNoStream = "A filer needs a stream";
// 255 is the most that a short string can hold, since it keeps its length in a single byte.
inline constexpr std::string_view SShortStringTooLong = "'%s' is longer than 255 bytes";
// Takes the length and not the string, which would make the message as long as the text it
// complains about.
inline constexpr std::string_view SStringTooLong = "String of %s bytes is too long to write";
inline constexpr std::string_view SUnsupportedVariant = "Cannot write a variant of type %s";
inline constexpr std::string_view SVariantArrayDims = "Cannot write a variant array of %s dimensions";
inline constexpr std::string_view SNullInList = "Cannot write a Null variant inside a list";
inline constexpr std::string_view SDuplicateClass = "A class named %s already exists";
inline constexpr std::string_view SNotPersistentClass = "%s is not a persistent class";
inline constexpr std::string_view SParseError = "%s on line %d";
inline constexpr std::string_view SIdentifierExpected = "Identifier expected";
inline constexpr std::string_view SStringExpected = "String expected";
inline constexpr std::string_view SNumberExpected = "Number expected";
// Quotes its argument, which suits a single character such as a bracket.
inline constexpr std::string_view SCharExpected = "'%s' expected";
// The same sentence without the quotes, for a symbol that is described by a word.
inline constexpr std::string_view SSymbolExpected = "%s expected";
inline constexpr std::string_view SInvalidString = "Invalid string constant";
inline constexpr std::string_view SUnterminatedString = "Unterminated string";
inline constexpr std::string_view SInvalidBinary = "Invalid binary value";
inline constexpr std::string_view SInvalidNumber = "Invalid number '%s'";
// Here the text does read as a number but its value does not fit; SInvalidNumber is for text that
// is no number at all.
inline constexpr std::string_view SNumberRange = "Number out of range: %s";
// The "#" belongs to the pattern and the argument is the character's number: "7" gives "(#7)".
// That is the form MessageName uses for a byte, and it keeps a raw control character out of the
// message.
inline constexpr std::string_view SInvalidChar = "Invalid character (#%s)";
inline constexpr std::string_view SEndOfFileExpected = "End of file expected";
// MessageName does not shorten a valid name path however long it is, so a caller that wants a
// short message has to cut the name itself.
inline constexpr std::string_view SNameTooLong = "Name too long: %s";
inline constexpr std::string_view SNestingTooDeepText = "Nesting too deep";
// A suffix with a leading space, like SAtOffset. SParseError does the same job the other way
// round, by taking the message as an argument.
inline constexpr std::string_view SOnLine = " on line %d";
// Three arguments, the last of them landing between the brackets. With two, Fmt would leave a bare
// "%s" there.
inline constexpr std::string_view SNotEnumValue = "%s is not a value of %s (%s)";
inline constexpr std::string_view SNotIdentValue = "%s is no name of a value of property %s";
// Says the same as SInvalidName but without quotes, which suits a name from MessageName: that
// function adds quotes where they are needed.
inline constexpr std::string_view SInvalidStoredName = "%s is not a valid component name";
inline constexpr std::string_view SNoFloatText = "Cannot write the floating point value %s as text";

// Graphics: the drawing layer
inline constexpr std::string_view SGdiHandleFreed = "Invalid %s handle $%s: the object was freed";
// Takes the kind of object and the handle's digits in the same order as SGdiHandleFreed, so a
// caller can choose between the two without rearranging its arguments.
inline constexpr std::string_view SGdiHandleUnknown = "Invalid %s handle $%s: no such object";
// Here the handle comes first, then the kind it has and the kind that was asked for: {"1F", "pen",
// "brush"} gives "Handle $1F is a pen, not a brush".
inline constexpr std::string_view SGdiHandleKind = "Handle $%s is a %s, not a %s";
inline constexpr std::string_view SGdiWrongObject = "%s cannot take a %s handle";
inline constexpr std::string_view SSurfaceSize = "Cannot make a surface of %s x %s pixels";
// File name first, then the error code as text.
inline constexpr std::string_view SFontFileMissing = "Font file %s cannot be loaded (error %s)";
inline constexpr std::string_view SInvalidPNG = "Invalid PNG image: %s";
// The image that was to be written comes first, the reason after the colon.
inline constexpr std::string_view SPNGWriteError = "Cannot write PNG image %s: %s";
inline constexpr std::string_view SGlobalSize = "Cannot allocate a global memory block of %s bytes";

// Graphics: images, canvases and pictures
inline constexpr std::string_view SNoSurface = "No surface";
inline constexpr std::string_view SSurfaceRow = "Surface row %s out of range";
// Image kind first, then the reason. The lower-case texts that follow are worded to read on after
// its colon, as in "Invalid icon image: the file is truncated".
inline constexpr std::string_view SInvalidImageFile = "Invalid %s image: %s";
// A reason with a placeholder has to be filled before it is passed on: "99" gives "unknown header
// size 99", which then becomes an argument. Fmt does not look inside arguments, so an unfilled
// "%s" would reach the user.
inline constexpr std::string_view SImageHeaderSize = "unknown header size %s";
inline constexpr std::string_view SImageDimensions = "invalid dimensions %s x %s";
inline constexpr std::string_view SImageBits = "%s bits per pixel are not supported";
inline constexpr std::string_view SImageCompression = "compression %s is not supported";
// The number of colours comes first and the bit depth second: {"300", "8"} gives "a palette of 300
// colours for 8 bits per pixel".
inline constexpr std::string_view SImagePalette = "a palette of %s colours for %s bits per pixel";
inline constexpr std::string_view SImagePixelOffset = "the pixel offset %s lies beyond the file";
// Concerns one image inside a file that holds several, where SImagePixelOffset concerns the pixel
// data.
inline constexpr std::string_view SImageEntryOffset = "the image at offset %s lies beyond the file";
inline constexpr std::string_view SImageTruncated = "the file is truncated";
// Narrower than SImageTruncated: it says which part of the file is too short.
inline constexpr std::string_view SImagePixelsTruncated = "the pixel data is truncated";
inline constexpr std::string_view SImagePixelsOverlap = "the pixel data overlaps the header";
inline constexpr std::string_view SImageMaskTruncated = "the mask is truncated";
inline constexpr std::string_view SImageHeight = "invalid height";
inline constexpr std::string_view SNoBitmapSignature = "no bitmap signature";
inline constexpr std::string_view SNoIconSignature = "no icon signature";
inline constexpr std::string_view SIconNoImage = "the file holds no image";
// A full sentence, so it stands alone and does not fit behind the colon of SInvalidImageFile.
inline constexpr std::string_view SIconWriteSize = "An icon of %s x %s pixels cannot be written";
inline constexpr std::string_view SNoCanvasHandle = "Canvas does not allow drawing";
inline constexpr std::string_view SCopyRectNoCanvas = "CopyRect needs a source canvas";
inline constexpr std::string_view SMetafileCanvasNoMetafile = "A metafile canvas needs a metafile";
inline constexpr std::string_view SGraphicNoStream = "A graphic needs a stream";
// The announced count comes first, then what the stream still holds: {"500", "120"} gives "500
// bytes announced, 120 left".
inline constexpr std::string_view SGraphicDataSize = "Invalid graphic data: %s bytes announced, %s left";
inline constexpr std::string_view SUnsupportedClipboardFormat = "Unsupported clipboard format %s";
// Takes hexadecimal digits, unlike SUnsupportedClipboardFormat just above, whose format has no
// dollar sign before it.
inline constexpr std::string_view SInvalidClipboardData = "Invalid clipboard data handle $%s";
inline constexpr std::string_view SEmptyBitmapPNG = "Cannot save an empty bitmap as PNG";
inline constexpr std::string_view SEmptyBitmapClipboard = "Cannot put an empty bitmap on the clipboard";
inline constexpr std::string_view SScanLineIndex = "Scan line index out of range (%s)";
inline constexpr std::string_view SIconSize = "Cannot change the size of an icon";
// The general form, with the reason as its argument. The next three messages carry the "Invalid
// metafile:" opening themselves, and putting one of them in here would say it twice.
inline constexpr std::string_view SInvalidMetafile = "Invalid metafile: %s";
inline constexpr std::string_view SMetafileRecordCut = "Invalid metafile: a record at offset %s is cut short";
inline constexpr std::string_view SMetafileValue = "Invalid metafile: value %s out of range";
inline constexpr std::string_view SMetafileRecord = "Invalid metafile: unknown record %s";
// Has the same words as SImageTruncated, but as its own constant; like the three texts after it,
// it reads on after the colon of SInvalidMetafile.
inline constexpr std::string_view SMetafileTruncated = "the file is truncated";
inline constexpr std::string_view SMetafileText = "a text runs past the end of the file";
inline constexpr std::string_view SMetafileSignature = "no metafile signature";
inline constexpr std::string_view SMetafileNegative = "a negative size";
inline constexpr std::string_view SNotGraphicClass = "%s is not a graphic class";
// Here the class is a graphic class but no object of it can be made; SNotGraphicClass is for a
// class of another kind.
inline constexpr std::string_view SGraphicClassCreate = "Graphic class %s cannot be created";
// The dot is in the pattern, so the extension is passed without it: "xyz" gives "(.xyz)".
inline constexpr std::string_view SUnknownExtension = "Unknown picture file extension (.%s)";
inline constexpr std::string_view SEmptyPictureClipboard = "Cannot put an empty picture on the clipboard";
inline constexpr std::string_view SUnknownGraphicClass = "Unknown graphic class %s";
inline constexpr std::string_view SPixelsPerInch = "Invalid pixels per inch: %s";

// Actions, action lists and shortcuts
inline constexpr std::string_view SInvalidShortCut = "'%s' is not a valid shortcut";
inline constexpr std::string_view SNilAction = "Cannot put nil into action list %s";
// Image lists
inline constexpr std::string_view SImageIndexError = "Image index %s is out of range: image list %s has %s images";
inline constexpr std::string_view SImageListSize = "Invalid image list size %s x %s";
// Image list and method are separate arguments joined by the dot of the pattern, as in SNoStream.
inline constexpr std::string_view SImageListNoImage = "%s.%s needs an image, got nil";
inline constexpr std::string_view SImageListFull = "Image list %s cannot hold %s images of its width";
// The limits 0 to 3 are written into the text and not passed, so a change of the allowed range has
// to be made here as well.
inline constexpr std::string_view SInvalidOverlay = "Invalid overlay %s: overlays are 0 to 3";
inline constexpr std::string_view SInvalidImageListHandle = "Invalid image list handle $%s";
// The list's name comes first, then the two sides of its image size.
inline constexpr std::string_view SImageListData = "Invalid image data for image list %s of %s x %s";

// Menus
inline constexpr std::string_view SMenuNilItem = "Cannot insert nil into menu item %s";
// The argument is the item that would have received the nil, not the missing one.
inline constexpr std::string_view SMenuReinserted = "Menu item %s is already in %s; remove it there first";
// The item to insert comes first and the target second: {"File", "Open"} says that File cannot go
// into Open, which it contains. Allowing it would make the menu tree a loop.
inline constexpr std::string_view SMenuInsertCycle = "Menu item %s cannot be inserted into %s, which it contains";
inline constexpr std::string_view SMenuItemsRoot = "Menu item %s is the Items of menu %s and cannot be inserted";
// Index, then the menu item, then its number of items: {"5", "File", "3"} gives "Menu index 5 is
// out of range: File has 3 items".
inline constexpr std::string_view SMenuIndexError = "Menu index %s is out of range: %s has %s items";
inline constexpr std::string_view SMenuNotChild = "Menu item %s is not an item of %s";
inline constexpr std::string_view SNotPopupMenu = "The pop-up list accepts only pop-up menus, not %s";

// Controls
inline constexpr std::string_view SControlParentSelf = "Control %s cannot be its own parent";
// The control comes first and the proposed parent second; "it" at the end means the control,
// inside which that parent already lies.
inline constexpr std::string_view SControlParentCycle = "Control %s cannot be put into %s, which lies inside it";
inline constexpr std::string_view SControlParentRequired = "Control %s has no parent window";
// Mentions the parents because the named control may itself be enabled and visible while one
// further up is not.
inline constexpr std::string_view SCannotFocus = "Cannot focus %s: it or one of its parents is disabled or invisible";
inline constexpr std::string_view SNotLiveWindow = "$%s is not the handle of a live window";
inline constexpr std::string_view SWindowNotCreated = "The window of control %s could not be created";
inline constexpr std::string_view SNotWinControlClass = "%s is not a windowed control class";
// The pattern stands on the next line because of its length; it takes the rejected value as
// hexadecimal digits.
inline constexpr std::string_view SDefWndProcNumber =
    "DefWndProc cannot be set to $%s: window procedures are closures, never code at an address";
inline constexpr std::string_view SWindowHandleTaken = "Control %s cannot take the window $%s: it is no window it made";
// The value comes first and the control second, the reverse of SWindowHandleTaken.
inline constexpr std::string_view SInvalidConstraint = "Invalid size constraint %s for %s";
// Index, control, and then how many it has. No noun follows the last placeholder, so the argument
// may be a bare number.
inline constexpr std::string_view SControlIndexError = "Control index %s is out of range: %s has %s";
inline constexpr std::string_view SParentWindowWithParent = "Control %s has a parent control, so it takes no parent window";

// Forms
inline constexpr std::string_view SActiveControlElsewhere = "Control %s cannot be the active control of %s: it lies on another form";
inline constexpr std::string_view SCannotShowModal = "Cannot make a visible or disabled window modal: %s";
inline constexpr std::string_view SNotFormClass = "%s is not a form or data module class";
inline constexpr std::string_view SRunNoInput = "The application waits in Run with main form %s, but no input is left";
// The counterpart of SRunNoInput for a modal wait: it names the form that is waiting, while that
// one names the main form.
inline constexpr std::string_view SModalNoInput = "Form %s waits in ShowModal, but no input is left to end it";
inline constexpr std::string_view SNoMDIForm = "Cannot make %s an MDI form or child: MDI is not supported";
inline constexpr std::string_view SNoMDIChildren = "Form %s has no MDI child %s: MDI is not supported";
// The control to be shown comes first, and the container that should hold it second.
inline constexpr std::string_view SNotChildControl = "Cannot scroll %s into view: it does not lie inside %s";
// The second argument is the rule in words: {"Increment", "1 or more"} gives "Increment of a
// scroll bar must be 1 or more".
inline constexpr std::string_view SControlScrollBarRange = "%s of a scroll bar must be %s";
// The two permitted styles are listed in the text, which has to follow if the permitted set
// changes.
inline constexpr std::string_view SScrollBoxBorder = "%s is not a border style of a scroll box (bsNone, bsSingle)";
inline constexpr std::string_view SMonitorIndex = "Monitor index %s is out of range: the screen has %s";
inline constexpr std::string_view SNotCursorHandle = "$%s is not a cursor handle";
inline constexpr std::string_view SNoMessageBox = "No message box can be shown: the Dialogs unit has not been started";
// From here to SMsgDlgHelp the texts are window titles and button captions without placeholders,
// used as they stand.
inline constexpr std::string_view SMsgDlgWarning = "Warning";
inline constexpr std::string_view SMsgDlgError = "Error";
inline constexpr std::string_view SMsgDlgInformation = "Information";
inline constexpr std::string_view SMsgDlgConfirm = "Confirm";
inline constexpr std::string_view SMsgDlgOK = "OK";
inline constexpr std::string_view SMsgDlgCancel = "Cancel";
// An ampersand makes the letter after it the caption's access key, here A. Moving or dropping it
// changes the keyboard use of the dialog, not just the look.
inline constexpr std::string_view SMsgDlgAbort = "&Abort";
inline constexpr std::string_view SMsgDlgRetry = "&Retry";
inline constexpr std::string_view SMsgDlgIgnore = "&Ignore";
inline constexpr std::string_view SMsgDlgYes = "&Yes";
inline constexpr std::string_view SMsgDlgNo = "&No";
inline constexpr std::string_view SMsgDlgAll = "&All";
// N is already the key of "&No", so the mark stands before the o and the two buttons can share a
// dialog.
inline constexpr std::string_view SMsgDlgNoToAll = "N&o to All";
inline constexpr std::string_view SMsgDlgYesToAll = "Yes to &All";
inline constexpr std::string_view SMsgDlgHelp = "&Help";

// The designer and its property editors (designintf, designer)
inline constexpr std::string_view SPropertyReadOnly = "Property %s is read-only";
// Says that text cannot set the property, which is not the same as the property being read-only.
inline constexpr std::string_view SPropertyNoText = "Property %s cannot be set as text";
inline constexpr std::string_view SPropertyKind = "Property %s is not of type %s";
// Gives the two bounds and not the rejected value, lower bound first.
inline constexpr std::string_view SValueOutOfRange = "Value must be between %s and %s";
// The type comes first, the name second: {"TMenu", "Menu1"} gives "There is no TMenu named Menu1
// on the form".
inline constexpr std::string_view SNoComponentNamed = "There is no %s named %s on the form";
inline constexpr std::string_view SNoMethodNamed = "The form has no published method %s of the type of %s";
inline constexpr std::string_view SObjectDoesNotFit = "%s is not a %s";
inline constexpr std::string_view SNoPropertyType = "A property editor registration needs a property type";
// The class that was offered comes first, then the kind of class it should have been.
inline constexpr std::string_view SNotEditorClass = "%s is not a %s class that can be made";
inline constexpr std::string_view SNotComponentClass = "%s is not a component class that can be made";
inline constexpr std::string_view SNoSelectedProperty = "The selection has no property %s";
inline constexpr std::string_view SDesignerNeedsRoot = "A form designer needs a form to design";

// StdCtrls
inline constexpr std::string_view SNegativeSelStart = "Selection start %s of %s is negative";
// Value first, then the control: {"-3", "Edit1"} gives "Selection length -3 of Edit1 is negative".
// The messages before and after it use the same order.
inline constexpr std::string_view SNegativeSelLength = "Selection length %s of %s is negative";
inline constexpr std::string_view SNegativeMaxLength = "Maximum length %s of %s is negative";
// Minimum, maximum, page size, control. With {"0", "100", "200", "Bar1"} the page of 200 is larger
// than the range from 0 to 100.
inline constexpr std::string_view SScrollBarRange = "Scroll bar range %s .. %s does not hold a page of %s in %s";
// Holds the same four facts as SScrollBarRange, but with the page size first. A call moved from
// one to the other has to reorder its arguments.
inline constexpr std::string_view SScrollBarPage = "Page size %s does not fit the range %s .. %s of %s";
// Value, property, control: {"0", "SmallChange", "Bar1"} gives "0 is no step for SmallChange of
// Bar1 (1 or more)".
inline constexpr std::string_view SScrollBarChange = "%s is no step for %s of %s (1 or more)";

// StdCtrls: list boxes and combo boxes
inline constexpr std::string_view SListValueTooSmall = "%s of %s must be at least %s, not %s";

// ExtCtrls
inline constexpr std::string_view SImageCanvasNeedsBitmap = "Can only modify an image if it contains a bitmap";
// A name for a page and not an error message.
inline constexpr std::string_view SDefaultPage = "Default";

// ComCtrls: rich edits and their RTF files
inline constexpr std::string_view SRTFError = "Bad RTF file: %s at offset %s";
// The doubled backslash is C++ escaping and shows as one. This text and the RTF reasons after it
// go into the first placeholder of SRTFError, before " at offset", so they carry no closing full
// stop.
inline constexpr std::string_view SRTFNoHeader = "it does not start with {\\rtf";
inline constexpr std::string_view SRTFUnbalancedClose = "unbalanced groups: a '}' closes no group";
// Has to be filled with the number of open groups before it is passed to SRTFError, since Fmt
// leaves placeholders inside an argument alone.
inline constexpr std::string_view SRTFUnclosed = "unbalanced groups: the file ends with %s group(s) open (truncated?)";
inline constexpr std::string_view SRTFOutsideGroup = "text outside the document's group";
inline constexpr std::string_view SRTFTrailing = "data after the end of the document";
inline constexpr std::string_view SRTFTooDeep = "groups nested more than %s deep";
inline constexpr std::string_view SRTFTruncatedControl = "the file ends inside a control word";
// The limit of 32 is part of the text, while SRTFTooDeep takes its limit as an argument.
inline constexpr std::string_view SRTFLongControl = "a control word longer than 32 letters";
inline constexpr std::string_view SRTFBadParameter = "a control word's number is out of range";
inline constexpr std::string_view SRTFBadControl = "a backslash before a character that is no control symbol";
inline constexpr std::string_view SRTFBadHex = "\\' is not followed by two hexadecimal digits";
// A byte count read from the file is compared with what the file holds; the message gives neither
// number.
inline constexpr std::string_view SRTFTruncatedBinary = "\\bin claims more bytes than the file has";
inline constexpr std::string_view SNotConversionClass = "%s is not a conversion class (a TConversion descendant)";
// Conversion class, bytes delivered, buffer size: {"TConversion", "600", "512"} reports 600 bytes
// for a buffer of 512.
inline constexpr std::string_view SConversionOverrun = "%s gave %s bytes for a buffer of %s";
// The bytes written come before the bytes wanted.
inline constexpr std::string_view SConversionShortWrite = "%s wrote %s of %s bytes";
// The range in brackets includes both ends, so the last argument is the highest valid index and
// not the number of tab stops.
inline constexpr std::string_view STabIndex = "Tab stop index %s is out of range (0 .. %s)";
// What was to be printed comes first, then the folder.
inline constexpr std::string_view SNoPrintFolder = "Cannot print %s: the folder %s cannot be written";

// Masks and Mask
inline constexpr std::string_view SInvalidMask = "'%s' is an invalid mask at (%s)";
inline constexpr std::string_view SMaskEditErr = "Invalid input value.  Use escape key to abandon changes";

// ComCtrls: page scrollers
inline constexpr std::string_view SPageScrollerControl = "%s cannot be the control of page scroller %s: it is the scroller or holds it";

// ComCtrls: tool bars and cool bars
inline constexpr std::string_view SToolButtonIndex = "Button index %s is out of bounds for %s (%s buttons)";
// Property, control, rejected value. The least value, 1, is fixed in the text.
inline constexpr std::string_view SToolBarSizeTooSmall = "%s of %s must be at least 1, not %s";
inline constexpr std::string_view SCoolBandControlTaken = "%s is held by another band of %s already";
// The control comes first and the bar second. Putting a bar, or a parent of it, inside one of its
// own bands would make the parent chain a loop.
inline constexpr std::string_view SCoolBandControlParent = "%s cannot be a band's control of %s: it is the bar or one of its parents";
// ComCtrls: track bars, progress bars, up-down controls, hot keys and animations
inline constexpr std::string_view SRangeMaxBelowMin = "Max %s of %s is below its Min %s";
inline constexpr std::string_view SUpDownOwnAssociate = "%s cannot be its own associate";
// The first argument contains the second: the proposed associate comes first and the up-down
// control that lies inside it second.
inline constexpr std::string_view SUpDownAssociateContains = "%s cannot be the associate of %s, which lies inside it";
// The middle argument is the reason, so it has to read well between a colon and " at offset".
inline constexpr std::string_view SAviMalformed = "%s is no AVI clip that can be played: %s at offset %s";
inline constexpr std::string_view SAviNoResource = "There is no AVI resource %s in module %s";
// Frames count from 1, so the second argument is both the number of frames and the last valid
// frame.
inline constexpr std::string_view SAnimateFrame = "Frame %s is outside the frames 1 .. %s of %s";
inline constexpr std::string_view SAnimateNotOpen = "%s has no clip open";
// Variants: dates and their text (variant.cpp)
inline constexpr std::string_view SDateTextOutsideCalendar =
    "Could not convert %s into a date: the calendar runs from 0001-01-01 to 9999-12-31";
inline constexpr std::string_view SDateNotFinite = "Could not convert the date %s into text: it is no date";

// ComCtrls: calendars and date-time pickers
inline constexpr std::string_view SCalendarNoDate = "%s %s of %s is not a date";
// Property, value, control, in the order shared by the two messages that follow, which add the
// limit as a fourth argument.
inline constexpr std::string_view SCalendarOutside = "%s %s of %s lies outside the calendar (0001-01-01 to 9999-12-31)";
inline constexpr std::string_view SCalendarBeforeMin = "%s %s of %s is before MinDate %s";
inline constexpr std::string_view SCalendarAfterMax = "%s %s of %s is after MaxDate %s";
// The property names are fixed here, so the arguments are the lower date, the control and the
// upper date.
inline constexpr std::string_view SCalendarLimits = "MinDate %s of %s is after MaxDate %s";
inline constexpr std::string_view SCalendarEndBeforeDate = "EndDate %s of %s is before Date %s";
// Both ends of the range come before the control, and the limit in days closes the message.
inline constexpr std::string_view SCalendarRangeTooLong = "The range %s to %s of %s is longer than MaxSelectRange (%s days)";
inline constexpr std::string_view SCalendarTooSmall = "%s %s of %s must be at least %s";
inline constexpr std::string_view SNotExceptionClass = "Class %s is not an exception class";
// For a class given by its address, passed as hexadecimal digits; SNotExceptionClass takes a name.
inline constexpr std::string_view SNotExceptionClassAddress = "$%s is not the address of an exception class";
inline constexpr std::string_view SNoExceptionClass = "CalExceptionClass of %s must be an exception class, not nil";
inline constexpr std::string_view SNotCalendarDate = "%s is not a date of the calendar";
// Fmt does not pad, so {"25", "0", "0", "0"} gives "25:0:0.0"; leading zeros have to be in the
// arguments.
inline constexpr std::string_view SNotTimeOfDay = "%s:%s:%s.%s is not a time of day";

// ComCtrls: list views
inline constexpr std::string_view SListViewCountNotVirtual = "The item count of %s can only be set when it is a virtual list (OwnerData)";
// The rejected count, the list view, and the highest count that is still allowed.
inline constexpr std::string_view SListViewCountRange = "Item count %s of %s is outside 0 .. %s";
inline constexpr std::string_view SListViewNotVirtual = "%s of %s is not there in a virtual list (OwnerData)";
inline constexpr std::string_view SListViewItemData = "The items of %s cannot be read: %s";
// The index comes first, then how many sub-items the item has.
inline constexpr std::string_view SListViewSubItemIndex = "Sub-item index %s of an item with %s sub-items";

// ComCtrls: tree views
inline constexpr std::string_view STreeMoveUnderItself = "Cannot move node '%s' under itself or one of its own descendants";
inline constexpr std::string_view STreeOtherTree = "Node '%s' belongs to another tree view";
inline constexpr std::string_view STreeNodeInTree = "Node '%s' stands in a tree already";
inline constexpr std::string_view STreeNodeNoTree = "Node '%s' stands in no tree";
// Line number first, then the character's number, so the control character itself stays out of the
// message.
inline constexpr std::string_view STreeTextControlChar = "Line %s of the tree's text holds the control character #%s";
// Bytes present first, bytes needed second: {"10", "16"} means that six are lacking.
inline constexpr std::string_view STreeDataEnds = "The stored nodes end early: %s bytes where %s are needed";
// The position of the node comes first and the size it claims stands in brackets.
inline constexpr std::string_view STreeDataNodeSize = "The stored node at byte %s has a bad size (%s)";
inline constexpr std::string_view STreeDataCount = "The stored nodes give a bad number of nodes (%s)";
inline constexpr std::string_view STreeDataExtra = "The stored nodes end at byte %s, before the data does (%s bytes)";
}  // namespace rtl
