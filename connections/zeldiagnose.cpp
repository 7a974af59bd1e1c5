/*
 * Explains in one line of text why a connection does not work, by asking it for the components,
 * adapters and member descriptions it names and noting what is missing or unfit. The entry point
 * picks a routine by the connection's class, and that routine runs its checks in a fixed order,
 * adding to one shared list of problems. A side's property and event are looked at only once its
 * component and adapter are there, so a missing component yields one problem instead of a chain.
 * While a method's bindings are checked, a prefix held by the list tells which binding a problem
 * belongs to.
 */
#include "connections/zeldiagnose.h"

#include <vector>

#include "connections/zele2m.h"
#include "connections/zele2p.h"
#include "connections/zelp2p.h"

namespace {

String Quoted(const String& Name) {
    return "'" + Name + "'";
}

String Describe(TComponent* Component) {
    return zelDescribeComponent(Component);
}

// Anything but a one-dimensional array counts as zero values, so an unset index passes for a
// property without index parameters. Both bounds are inclusive: an array from 0 to 2 gives 2 - 0 +
// 1 = 3.
Integer ElementCount(const Variant& Indexes) {
    if (!Indexes.IsArray() || Indexes.ArrayDimCount() != 1) return 0;
    return Indexes.ArrayHighBound(1) - Indexes.ArrayLowBound(1) + 1;
}

// The problems found so far, in the order they were found.
class TProblems {
public:
    // The prefix is joined on here, so a later SetPrefix leaves the problems already stored
    // unchanged.
    void Add(const String& Problem) { FItems.push_back(FPrefix + Problem); }
    // What the problems added from now on are about ("binding 'S': ").
    void SetPrefix(String Prefix) { FPrefix = std::move(Prefix); }
    // The separator goes before an item only when text is already there, so one problem stands
    // alone and two read "no Source; no Target". With no problems the result is empty.
    String Text() const {
        String text;
        for (const String& item : FItems) text += (text.empty() ? "" : "; ") + item;
        return text;
    }

private:
    std::vector<String> FItems;
    String FPrefix;
};

// A side's component and adapter: false when either is missing.
bool CheckSide(TProblems& Problems, std::string_view Side, TComponent* Component, TzelClassInfo* Adapter) {
    if (!Component) {
        Problems.Add("no " + String(Side));
        return false;
    }
    if (!Adapter) {
        Problems.Add(String(Side) + " " + Describe(Component) + " has no adapter");
        return false;
    }
    return true;
}

// Bits to be combined: acRead | acWrite is 3 and passes both tests in CheckProperty. The
// combination is an int, which is why Access is one too.
enum TAccess : Byte { acRead = 1, acWrite = 2 };

// A named property on its side's adapter, used the way Access says, with Indexes for its index
// parameters.
void CheckProperty(TProblems& Problems, std::string_view NameProperty, std::string_view IndexProperty,
                   TComponent* Component, const String& Name, TzelPropertyInfo* Info, const Variant& Indexes,
                   int Access) {
    // An unset name is told apart from an unknown one. Either ends the check, because the style
    // and index count below need a description.
    if (Name.empty()) {
        Problems.Add("no " + String(NameProperty));
        return;
    }
    if (!Info) {
        Problems.Add(String(NameProperty) + " " + Quoted(Name) + " is not a property of " + Describe(Component));
        return;
    }
    const TzelPropertyStyle style = Info->GetStyle();
    // The two access tests are independent, so a property that is neither readable nor writable
    // gives two problems.
    if ((Access & acRead) && !style.Contains(psReadable))
        Problems.Add(String(NameProperty) + " " + Quoted(Name) + " of " + Describe(Component) + " cannot be read");
    if ((Access & acWrite) && !style.Contains(psWritable))
        Problems.Add(String(NameProperty) + " " + Quoted(Name) + " of " + Describe(Component) + " cannot be written");
    // Only a shortage is reported; surplus values pass. One value for a property with two index
    // parameters reads "holds 1 of the 2 index values".
    const Integer given = ElementCount(Indexes);
    if (given < Info->GetIndexCount())
        Problems.Add(String(IndexProperty) + " holds " + IntToStr(given) + " of the " + IntToStr(Info->GetIndexCount()) +
                     " index values of " + Name);
}

// An event name that must resolve when it is given (Required: also when it is empty).
void CheckEvent(TProblems& Problems, std::string_view NameProperty, TComponent* Component, const String& Name,
                TzelEventInfo* Info, bool Required) {
    if (Name.empty()) {
        if (Required) Problems.Add("no " + String(NameProperty));
        return;
    }
    if (!Info) Problems.Add(String(NameProperty) + " " + Quoted(Name) + " is not an event of " + Describe(Component));
}

void DiagnoseP2P(TProblems& Problems, TzelP2PConnection* C) {
    // Copies go Source to Target, and back when the Target's event is heard.
    const bool backwards = !C->GetTargetEvent().empty();
    if (CheckSide(Problems, "Source", C->GetSource(), C->GetSourceInfo())) {
        // The Source property is read for the forward copy and written for the one back, so Access
        // is 3 when a TargetEvent is named and 1 otherwise. The name alone decides this, even if
        // the event does not resolve.
        CheckProperty(Problems, "SourceProperty", "SourcePropertyIndex", C->GetSource(), C->GetSourceProperty(),
                      C->GetSourcePropertyInfo(), C->GetSourcePropertyIndex(), acRead | (backwards ? acWrite : 0));
        CheckEvent(Problems, "SourceEvent", C->GetSource(), C->GetSourceEvent(), C->GetSourceEventInfo(), false);
    }
    if (CheckSide(Problems, "Target", C->GetTarget(), C->GetTargetInfo())) {
        // The mirror of the Source side: writing is always needed, reading only for the copy back.
        CheckProperty(Problems, "TargetProperty", "TargetPropertyIndex", C->GetTarget(), C->GetTargetProperty(),
                      C->GetTargetPropertyInfo(), C->GetTargetPropertyIndex(), acWrite | (backwards ? acRead : 0));
        CheckEvent(Problems, "TargetEvent", C->GetTarget(), C->GetTargetEvent(), C->GetTargetEventInfo(), false);
    }
}

// An event parameter named by a value option, on the source event when that resolved.
void CheckEventParameter(TProblems& Problems, std::string_view NameProperty, const String& Name, TzelEventInfo* Event,
                         TzelParameterInfo* Info) {
    // With a null Event an unknown name is passed over: the caller has already reported the source
    // or its event, and there is nothing to look the parameter up in. An empty name is reported
    // regardless.
    if (Name.empty())
        Problems.Add("no " + String(NameProperty));
    else if (Event && !Info)
        Problems.Add(String(NameProperty) + " " + Quoted(Name) + " is not a parameter of " + Event->GetName());
}

// Source, Target and value are checked independently, so one call can list problems in all three.
// The event is required here, unlike in DiagnoseP2P.
void DiagnoseE2P(TProblems& Problems, TzelE2PConnection* C) {
    if (CheckSide(Problems, "Source", C->GetSource(), C->GetSourceInfo()))
        CheckEvent(Problems, "SourceEvent", C->GetSource(), C->GetSourceEvent(), C->GetSourceEventInfo(), true);
    if (CheckSide(Problems, "Target", C->GetTarget(), C->GetTargetInfo()))
        CheckProperty(Problems, "TargetProperty", "TargetPropertyIndex", C->GetTarget(), C->GetTargetProperty(),
                      C->GetTargetPropertyInfo(), C->GetTargetPropertyIndex(), acWrite);
    // Only the members used by the chosen option are examined; names left over from another option
    // are ignored. A constant refers to nothing that has to resolve.
    switch (C->GetValueOptions()) {
        case voConstant:
            break;
        case voComponentProperty:
            if (CheckSide(Problems, "ValueComponent", C->GetValueComponent(), C->GetValueComponentInfo()))
                CheckProperty(Problems, "ValueComponentProperty", "ValueComponentPropertyIndex", C->GetValueComponent(),
                              C->GetValueComponentProperty(), C->GetValueComponentPropertyInfo(),
                              C->GetValueComponentPropertyIndex(), acRead);
            break;
        case voEventProperty:
            CheckEventParameter(Problems, "ValueEventParameter", C->GetValueEventParameter(), C->GetSourceEventInfo(),
                                C->GetValueEventParameterInfo());
            break;
        default:
            Problems.Add("ValueOptions holds " + IntToStr(C->GetValueOptions()) + ", which is no value option");
    }
}

// Method must not be null, since its name goes into a message; DiagnoseE2M returns earlier when it
// is missing.
void DiagnoseBinding(TProblems& Problems, TzelE2MConnection* C, TzelParameterConnection* B, TzelMethodInfo* Method) {
    const String& name = B->GetParameterName();
    String prefix = "binding ";
    // An unnamed binding is identified by its position, as in "binding [2]: ", the same form a
    // failed firing uses.
    if (name.empty())
        prefix.append("[").append(IntToStr(B->GetIndex())).append("]");
    else
        prefix += Quoted(name);
    Problems.SetPrefix(prefix + ": ");
    if (!B->GetParameterInfo()) Problems.Add("not an argument of " + Method->GetName());
    switch (B->GetOptions()) {
        case voConstant:
            break;
        case voComponentProperty:
            // The argument is written back into the property after every call.
            if (CheckSide(Problems, "Component", B->GetComponent(), B->GetComponentInfo()))
                CheckProperty(Problems, "ComponentProperty", "ComponentPropertyIndex", B->GetComponent(),
                              B->GetComponentProperty(), B->GetComponentPropertyInfo(), B->GetComponentPropertyIndex(),
                              acRead | acWrite);
            break;
        case voEventProperty:
            CheckEventParameter(Problems, "EventParameter", B->GetEventParameter(), C->GetSourceEventInfo(),
                                B->GetEventParameterInfo());
            break;
        default:
            Problems.Add("Options holds " + IntToStr(B->GetOptions()) + ", which is no value option");
    }
    // Without this reset, problems added later would be attributed to this binding.
    Problems.SetPrefix(String());
}

void DiagnoseE2M(TProblems& Problems, TzelE2MConnection* C) {
    if (CheckSide(Problems, "Source", C->GetSource(), C->GetSourceInfo()))
        CheckEvent(Problems, "SourceEvent", C->GetSource(), C->GetSourceEvent(), C->GetSourceEventInfo(), true);
    // Arguments and bindings can be judged only against a resolved method, so a missing Target or
    // method ends the diagnosis here. Problems in the bindings then show up only once the method
    // is found. A faulty Source does not stop the checks.
    if (!CheckSide(Problems, "Target", C->GetTarget(), C->GetTargetInfo())) return;
    const String& methodName = C->GetTargetMethod();
    TzelMethodInfo* method = C->GetTargetMethodInfo();
    if (methodName.empty()) {
        Problems.Add("no TargetMethod");
        return;
    }
    if (!method) {
        Problems.Add("TargetMethod " + Quoted(methodName) + " is not a method of " + Describe(C->GetTarget()));
        return;
    }
    // Bindings find their arguments by name at each firing; an argument nobody binds keeps
    // whatever value its description last held.
    TzelParameterConnections* bindings = C->GetTargetMethodParameters();
    // This loop looks for arguments without a binding, the last one for bindings without an
    // argument. For a method with arguments A and B and a single binding named C, the text lists A
    // and B as unbound, then says that binding 'C' is not an argument.
    for (Integer i = 0; i < method->GetArgCount(); ++i) {
        const String& argument = method->GetArgs(i)->GetName();
        bool bound = false;
        for (Integer k = 0; k < bindings->GetCount() && !bound; ++k)
            bound = bindings->GetItem(k)->GetParameterName() == argument;
        if (!bound) Problems.Add("argument " + Quoted(argument) + " of " + methodName + " has no binding");
    }
    for (Integer k = 0; k < bindings->GetCount(); ++k) DiagnoseBinding(Problems, C, bindings->GetItem(k), method);
}

}  // namespace

// Connection must not be null. InheritsFrom accepts derived classes as well and is what makes each
// static_cast valid; a connection of another class gets a problem of its own, so it is not
// mistaken for a working one.
String zelWhyNotConnected(TzelConnection* Connection) {
    TProblems problems;
    if (Connection->InheritsFrom(TzelP2PConnection::StaticClass()))
        DiagnoseP2P(problems, static_cast<TzelP2PConnection*>(Connection));
    else if (Connection->InheritsFrom(TzelE2PConnection::StaticClass()))
        DiagnoseE2P(problems, static_cast<TzelE2PConnection*>(Connection));
    else if (Connection->InheritsFrom(TzelE2MConnection::StaticClass()))
        DiagnoseE2M(problems, static_cast<TzelE2MConnection*>(Connection));
    else
        problems.Add("a connection of class " + Connection->ClassName() + " cannot be diagnosed");
    return problems.Text();
}
