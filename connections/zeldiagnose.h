// Why a connection would not work once started: for hosts, checkers and editors that must say
// more than Connect's false. It only looks; it subscribes to nothing and copies nothing (asking
// for an adapter makes and binds it, as Connect would).
#pragma once

#include "connections/zelconlist.h"

// "" when the connection would connect and every member it names resolves. Otherwise each
// missing piece, in the order Connect looks for them, separated by "; ", for example
// "no Source", "Source Edit1 (TEdit) has no adapter", "SourceProperty 'Txt' is not a property
// of Edit1 (TEdit)".
//
// Beyond what makes Connect answer false, it names what Connect passes over and what would fail
// only when a value is copied: an event name that the adapter does not describe (a
// property-to-property connection then leaves that side unsubscribed), a property that cannot be
// read or written the way the connection uses it, an index array holding fewer values than the
// property has index parameters, and, for an event-to-method connection, arguments without a
// binding and bindings whose argument, component, property or event parameter does not resolve.
String zelWhyNotConnected(TzelConnection* Connection);
