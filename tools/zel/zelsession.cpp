// The commands of a script, run against one form.
#include <map>
#include <ostream>
#include <unordered_map>

#include "connections/zelconlist.h"
#include "core/zelregistry.h"
#include "platform/classreg.h"
#include "platform/forms.h"
#include "platform/theme.h"
#include "platform/winsys.h"
#include "tools/zel/zelhost.h"
#include "tools/zel/zelinput.h"
#include "tools/zel/zelliterals.h"
#include "variables/zelvar.h"

namespace {

// Printed only in the message for an unknown command. The chain in Execute decides what runs, so a
// new command has to be added in both places; words that Execute does not compare itself, such as
// click, are left to zelIsInterfaceCommand.
constexpr std::string_view CommandNames =
    "get, set, call, expect, watch, create, free, echo, click, dblclick, rightclick, press, release, move, drag, "
    "wheel, type, key, focus, wait, render, tree, connections";

// A property, method or event named by a command: NAME.MEMBER.
struct TMemberRef {
    String ObjectName;
    String Member;
    // ParseMember fills both pointers or throws, so the commands use them unchecked. They are
    // borrowed: a command such as `call` can end the object and its adapter.
    TObject* Object = nullptr;
    TzelClassInfo* Adapter = nullptr;
    String Label() const { return ObjectName + "." + Member; }
};

// The closest spelling of Name among the names of a member list, for the message of a miss.
template <class Get>
String Suggest(Integer Count, Get GetName, const String& Name) {
    // SameText ignores case, so the only name offered is one that differs in case alone: `caption`
    // finds Caption, while `Captoin` finds nothing and adds nothing to the message.
    for (Integer i = 0; i < Count; ++i)
        if (SameText(GetName(i), Name)) return " (did you mean " + GetName(i) + "?)";
    return String();
}

String JoinValues(const std::vector<String>& Items) {
    String text;
    for (const String& item : Items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

}  // namespace

// One `watch`: a listener of the host on one event of one adapter, which goes nowhere once that
// adapter is destroyed.
struct TzelWatch {
    // The subscription is bound to this very object, so a watch must not move. The session keeps
    // each one behind a unique_ptr, and its address holds while the vector grows.
    TzelWatch(std::ostream& AOut, String ALabel)
        : Out(AOut), Label(std::move(ALabel)), Subscription(TNotifyZELEvent::Bind<&TzelWatch::OnEvent>(this)) {}

    void OnEvent(TObject* Sender, TzelEventInfo* Event);

    std::ostream& Out;
    String Label;
    // WatchEvent sets it before it subscribes; OnEvent uses it without a check.
    const TzelLiterals* Literals = nullptr;
    TzelSubscription Subscription;
};

struct TzelSession::TImpl {
    // The two lambdas let values name objects as the script does. They go through the session's
    // FImpl, which is set only after this constructor returns, so they can be used only from then
    // on.
    explicit TImpl(TzelSession* ASession, std::ostream& AOut)
        : Session(ASession), Out(AOut),
          Literals([this](std::string_view Name) { return Session->FindObject(Name); },
                   [this](TObject* Object) { return Session->NameOf(Object); }) {}

    TzelSession* Session;
    std::ostream& Out;
    // The session's destructor frees the form. If anything else frees it first, ObjectGone sets
    // this to null, so no stale pointer is left.
    TComponent* Root = nullptr;
    TzelLiterals Literals;
    // The objects `create` made that are not components, by lower-cased name, and in creation
    // order for freeing.
    std::map<String, TObject*> Objects;
    // The reverse of Objects, with the name as it was typed. Objects, Names and Order gain an
    // entry together in Create and lose it together in ObjectGone.
    std::unordered_map<TObject*, String> Names;
    std::vector<TObject*> Order;
    std::vector<std::unique_ptr<TzelWatch>> Watches;

    void Watch(TObject* Object) { Object->AddDestroyWatcher(TClosure<void(TObject*)>::Bind<&TImpl::ObjectGone>(this)); }
    void ObjectGone(TObject* Object);

    TMemberRef ParseMember(TzelScanner& Scanner);
    TzelPropertyInfo* FindProperty(const TMemberRef& Ref);
    const TTypeInfo* PublishedType(const TMemberRef& Ref);
    // The index values of an indexed property, "[...]" after its name.
    std::vector<Variant> ParseIndexes(TzelScanner& Scanner, const TMemberRef& Ref, TzelPropertyInfo* Info);
    String IndexLabel(const TMemberRef& Ref, const std::vector<Variant>& Indexes) const;
    void LoadIndexes(TzelPropertyInfo* Info, const std::vector<Variant>& Indexes);
    Variant Read(const TMemberRef& Ref, TzelPropertyInfo* Info, const String& Label);

    void Get(TzelScanner& Scanner);
    void Set(TzelScanner& Scanner);
    void Expect(TzelScanner& Scanner);
    void Call(TzelScanner& Scanner);
    void WatchEvent(TzelScanner& Scanner);
    void Create(TzelScanner& Scanner);
    void Free(TzelScanner& Scanner);
};

// Writes one line for each event, such as Button1.OnClick(Sender=Button1), reading the arguments
// while they still hold this event's values. An event without arguments prints empty brackets.
void TzelWatch::OnEvent(TObject* /*Sender*/, TzelEventInfo* Event) {
    std::vector<String> params;
    for (Integer i = 0; i < Event->GetArgCount(); ++i) {
        TzelParameterInfo* p = Event->GetArgs(i);
        params.push_back(p->GetName() + "=" + Literals->Format(p->GetValue()));
    }
    Out << Label << "(" << JoinValues(params) << ")\n";
}

// Called as Object is destroyed, whoever frees it, so the pointer serves only as a key. The
// spelling in Names, lower-cased, leads to the entry in Objects, so Names is read before its entry
// is erased. An object that is in neither place, such as a form that Load has already let go of,
// is ignored.
void TzelSession::TImpl::ObjectGone(TObject* Object) {
    if (Object == Root) {
        Root = nullptr;
        return;
    }
    const auto it = Names.find(Object);
    if (it == Names.end()) return;
    Objects.erase(AnsiLowerCase(it->second));
    Names.erase(it);
    std::erase(Order, Object);
}

// ---------------------------------------------------------------------------------------------

TMemberRef TzelSession::TImpl::ParseMember(TzelScanner& Scanner) {
    TMemberRef ref;
    ref.ObjectName = Scanner.Ident("an object name");
    Scanner.Expect('.', "after " + ref.ObjectName);
    ref.Member = Scanner.Ident("a member name after " + ref.ObjectName + ".");
    ref.Object = Session->FindObject(ref.ObjectName);
    if (!ref.Object) throw EConvertError("there is no object named " + ref.ObjectName);
    ref.Adapter = TzelClassRegistry::GetClassInfo(ref.Object);
    if (!ref.Adapter) throw Exception(ref.ObjectName + " (" + ref.Object->ClassName() + ") has no adapter");
    return ref;
}

// Throws on a miss instead of returning null, so callers use the result directly.
TzelPropertyInfo* TzelSession::TImpl::FindProperty(const TMemberRef& Ref) {
    TzelClassInfo* a = Ref.Adapter;
    TzelPropertyInfo* info = a->FindProperty(Ref.Member);
    if (!info)
        throw Exception(Ref.ObjectName + " (" + Ref.Object->ClassName() + ") has no property " + Ref.Member +
                        Suggest(a->GetPropertyCount(), [a](Integer i) { return a->GetProperties(i)->GetName(); }, Ref.Member));
    return info;
}

// The member's published type, when the library's type information knows it: enumeration names
// and sets need it. A variable's members are those of the object it holds.
const TTypeInfo* TzelSession::TImpl::PublishedType(const TMemberRef& Ref) {
    // An adapter without an owner can still belong to a variable; then the object held at this
    // moment is asked, so the type can differ between two commands. With no object at all, null is
    // returned and the value is handled without a type.
    TObject* holder = Ref.Adapter->GetOwner();
    if (!holder && Ref.Adapter->InheritsFrom(TzelVariableClassInfo::StaticClass()))
        holder = static_cast<TzelVariableClassInfo*>(Ref.Adapter)->GetInstance();
    if (!holder) return nullptr;
    const TPropInfo* prop = GetPropInfo(holder->ClassType(), Ref.Member);
    // The name must match to the letter, or the type counts as unknown.
    return prop && prop->Name == Ref.Member ? prop->PropType : nullptr;
}

std::vector<Variant> TzelSession::TImpl::ParseIndexes(TzelScanner& Scanner, const TMemberRef& Ref,
                                                      TzelPropertyInfo* Info) {
    std::vector<Variant> indexes;
    // Without a bracket the list stays empty, which fits a plain property with an index count of
    // 0. An indexed one fails the count: with parameters Col and Row, Cells[1] gives "Grid.Cells
    // takes 2 index values (Cells[Col, Row]), 1 given".
    if (Scanner.Take('[')) indexes = Literals.ParseList(Scanner, ']', "the indexes of " + Ref.Label());
    if (static_cast<Integer>(indexes.size()) != Info->GetIndexCount()) {
        std::vector<String> names;
        for (Integer i = 0; i < Info->GetIndexCount(); ++i) names.push_back(Info->GetIndexes(i)->GetName());
        throw EConvertError(Ref.Label() + " takes " + IntToStr(Info->GetIndexCount()) + " index value" +
                            (Info->GetIndexCount() == 1 ? "" : "s") + " (" + Ref.Member + "[" + JoinValues(names) + "]), " +
                            IntToStr(static_cast<Int64>(indexes.size())) + " given");
    }
    return indexes;
}

String TzelSession::TImpl::IndexLabel(const TMemberRef& Ref, const std::vector<Variant>& Indexes) const {
    if (Indexes.empty()) return Ref.Label();
    std::vector<String> items;
    for (const Variant& v : Indexes) items.push_back(Literals.Format(v));
    return Ref.Label() + "[" + JoinValues(items) + "]";
}

// The index values are stored in the property's description, not passed along with the access, so
// they must be loaded before each read or write. ParseIndexes has already matched their number to
// the index count, which keeps GetIndexes in range.
void TzelSession::TImpl::LoadIndexes(TzelPropertyInfo* Info, const std::vector<Variant>& Indexes) {
    for (std::size_t i = 0; i < Indexes.size(); ++i) Info->GetIndexes(static_cast<Integer>(i))->SetValue(Indexes[i]);
}

Variant TzelSession::TImpl::Read(const TMemberRef& Ref, TzelPropertyInfo* Info, const String& Label) {
    if (!Info->GetStyle().Contains(psReadable)) throw Exception(Label + " cannot be read");
    return Ref.Adapter->GetProperty(Info);
}

// get NAME.MEMBER[I, ...]
void TzelSession::TImpl::Get(TzelScanner& Scanner) {
    const TMemberRef ref = ParseMember(Scanner);
    TzelPropertyInfo* info = FindProperty(ref);
    const std::vector<Variant> indexes = ParseIndexes(Scanner, ref, info);
    Scanner.ExpectEnd();
    const String label = IndexLabel(ref, indexes);
    LoadIndexes(info, indexes);
    const Variant value = Read(ref, info, label);
    Out << label << " = " << Literals.Format(value, PublishedType(ref)) << "\n";
}

// set NAME.MEMBER[I, ...] = VALUE
void TzelSession::TImpl::Set(TzelScanner& Scanner) {
    const TMemberRef ref = ParseMember(Scanner);
    TzelPropertyInfo* info = FindProperty(ref);
    const std::vector<Variant> indexes = ParseIndexes(Scanner, ref, info);
    const String label = IndexLabel(ref, indexes);
    Scanner.Expect('=', "after " + label);
    const Variant value = Literals.Parse(Scanner, PublishedType(ref), label);
    Scanner.ExpectEnd();
    // The whole command is parsed by now, so a syntax error is reported first, and after either
    // failure the property has not been touched.
    if (!info->GetStyle().Contains(psWritable)) throw Exception(label + " cannot be written");
    LoadIndexes(info, indexes);
    ref.Adapter->SetProperty(info, value);
}

// expect NAME.MEMBER[I, ...] = VALUE
void TzelSession::TImpl::Expect(TzelScanner& Scanner) {
    const TMemberRef ref = ParseMember(Scanner);
    TzelPropertyInfo* info = FindProperty(ref);
    const std::vector<Variant> indexes = ParseIndexes(Scanner, ref, info);
    const String label = IndexLabel(ref, indexes);
    Scanner.Expect('=', "after " + label);
    // One type serves parsing, comparing and the message, so both sides are treated alike.
    const TTypeInfo* type = PublishedType(ref);
    const Variant expected = Literals.Parse(Scanner, type, label);
    Scanner.ExpectEnd();
    LoadIndexes(info, indexes);
    const Variant actual = Read(ref, info, label);
    if (!Literals.Same(expected, actual, type))
        throw EzelExpectFailed("expected " + Literals.Format(expected, type) + ", actual " + Literals.Format(actual, type));
}

// call NAME.METHOD(ARG, ...): the result of a function, then every argument as it is afterwards
void TzelSession::TImpl::Call(TzelScanner& Scanner) {
    const TMemberRef ref = ParseMember(Scanner);
    TzelClassInfo* a = ref.Adapter;
    TzelMethodInfo* info = a->FindMethod(ref.Member);
    if (!info)
        throw Exception(ref.ObjectName + " (" + ref.Object->ClassName() + ") has no method " + ref.Member +
                        Suggest(a->GetMethodCount(), [a](Integer i) { return a->GetMethods(i)->GetName(); }, ref.Member));
    std::vector<Variant> args;
    if (Scanner.Take('(')) args = Literals.ParseList(Scanner, ')', "the arguments of " + ref.Label());
    Scanner.ExpectEnd();
    std::vector<String> names;
    // The names are copied now because the description may be gone after the call; the message
    // about a wrong count uses them as well.
    for (Integer i = 0; i < info->GetArgCount(); ++i) names.push_back(info->GetArgs(i)->GetName());
    if (static_cast<Integer>(args.size()) != info->GetArgCount())
        throw EConvertError(ref.Label() + " takes " + IntToStr(info->GetArgCount()) + " argument" +
                            (info->GetArgCount() == 1 ? "" : "s") + " (" + ref.Member + "(" + JoinValues(names) + ")), " +
                            IntToStr(static_cast<Int64>(args.size())) + " given");
    // Arguments go by position into the method's parameter objects. The same objects are read
    // again after the call, which is how a changed parameter shows in the output.
    for (std::size_t i = 0; i < args.size(); ++i) info->GetArgs(static_cast<Integer>(i))->SetValue(args[i]);
    const bool function = info->GetStyle() == msFunction;
    // A call can free the object and its adapter with it (Free does), and the description with that.
    TzelAdapterRef alive;
    alive.Reset(a);
    a->InvokeMethod(info);
    // Nothing is printed once the adapter is gone, even for a function, nor for a procedure
    // without arguments. A procedure prints its arguments, as in Box.Move(X=3, Y=4), and a
    // function adds its result: Calc.Add(A=2, B=3) -> 5.
    if (!alive.Get() || (!function && args.empty())) return;
    std::vector<String> after;
    for (Integer i = 0; i < info->GetArgCount(); ++i)
        after.push_back(names[static_cast<std::size_t>(i)] + "=" + Literals.Format(info->GetArgs(i)->GetValue()));
    Out << ref.Label() << "(" << JoinValues(after) << ")";
    if (function) Out << " -> " << Literals.Format(info->GetResult());
    Out << "\n";
}

// watch NAME.EVENT
void TzelSession::TImpl::WatchEvent(TzelScanner& Scanner) {
    const TMemberRef ref = ParseMember(Scanner);
    Scanner.ExpectEnd();
    TzelClassInfo* a = ref.Adapter;
    if (!a->FindEvent(ref.Member))
        throw Exception(ref.ObjectName + " (" + ref.Object->ClassName() + ") has no event " + ref.Member +
                        Suggest(a->GetEventCount(), [a](Integer i) { return a->GetEvents(i)->GetName(); }, ref.Member));
    auto watch = std::make_unique<TzelWatch>(Out, ref.Label());
    watch->Literals = &Literals;
    // Subscribing comes before the watch joins Watches: if it throws, the local pointer destroys
    // the watch and the list is unchanged.
    watch->Subscription.Subscribe(a, ref.Member);
    Watches.push_back(std::move(watch));
}

// create CLASS NAME
void TzelSession::TImpl::Create(TzelScanner& Scanner) {
    const String className = Scanner.Ident("a class name");
    const String name = Scanner.Ident("a name for the new " + className);
    Scanner.ExpectEnd();
    TClass cls = GetClass(className);
    if (!cls) throw Exception("class " + className + " is not registered");
    // FindObject covers the form, the created objects and the form's components, so a new name can
    // neither hide one of them nor be hidden by it.
    if (Session->FindObject(name)) throw Exception("there is an object named " + name + " already");
    if (cls->IsComponentClass()) {
        if (!Root) throw Exception("there is no form to own " + name);
        TComponent* component = cls->CreateComponent(Root);
        try {
            // The component was created with the form as its owner, so a name that SetName rejects
            // would leave a nameless one behind; freeing it undoes the creation. Components enter
            // none of the session's lists, as FindObject reaches them through the form.
            component->SetName(name);
        } catch (...) {
            component->Free();
            throw;
        }
        return;
    }
    if (!IsValidIdent(name)) throw Exception("'" + name + "' is not a valid name");
    // No form owns such an object, so the session frees it at the end unless something else did
    // before. The watcher set below takes it out of the three containers when it goes; without
    // that the destructor would free it a second time.
    TObject* object = cls->Create();
    Objects.emplace(AnsiLowerCase(name), object);
    Names.emplace(object, name);
    Order.push_back(object);
    Watch(object);
}

// free NAME
void TzelSession::TImpl::Free(TzelScanner& Scanner) {
    const String name = Scanner.Ident("an object name");
    Scanner.ExpectEnd();
    TObject* object = Session->FindObject(name);
    if (!object) throw EConvertError("there is no object named " + name);
    if (object == Root) throw Exception("the form itself cannot be freed");
    object->Free();
}

// ---------------------------------------------------------------------------------------------

TzelSession::TzelSession(std::ostream& Out) : FImpl(std::make_unique<TImpl>(this, Out)) {}

// Watches go first, so they print nothing while the objects are torn down. The form follows, and
// the created objects go last, newest first, so code that runs as the form is destroyed can still
// use them. The loop ends only because ObjectGone takes each freed object out of Order.
TzelSession::~TzelSession() {
    FImpl->Watches.clear();
    if (TComponent* root = FImpl->Root) root->Free();
    while (!FImpl->Order.empty()) FImpl->Order.back()->Free();  // each leaves the lists as it goes
}

void TzelSession::Load(const String& FileName) {
    if (FImpl->Root) throw EInvalidOperation("a form is loaded already");
    // A fresh window system may not know its screen yet: the theme's size, as a desktop starts with.
    if (GetScreenSize().cx == 0) SetScreenSize(Theme().ScreenWidth, Theme().ScreenHeight);
    FImpl->Root = zelLoadForm(FileName, false);
    FImpl->Watch(FImpl->Root);
    // A form shows, as an application shows its main form, so that input and pictures reach it;
    // what showing it causes runs now, and a handler that fails fails the loading.
    if (auto* form = dynamic_cast<TCustomForm*>(FImpl->Root)) {
        if (Application) Application->Initialize();
        try {
            form->Show();
            ProcessPendingMessages();
        } catch (...) {
            // Root is emptied before the form is freed, so ObjectGone finds nothing to do and the
            // session can load again.
            std::exchange(FImpl->Root, nullptr)->Free();
            throw;
        }
    }
}

TComponent* TzelSession::GetRoot() const {
    return FImpl->Root;
}

// The form's own name wins, then the created objects, whose keys are lower-case, then the form's
// components. Without a form only created objects can be found.
TObject* TzelSession::FindObject(std::string_view Name) const {
    TComponent* root = FImpl->Root;
    if (root && SameText(root->GetName(), Name)) return root;
    if (const auto it = FImpl->Objects.find(AnsiLowerCase(Name)); it != FImpl->Objects.end()) return it->second;
    return root ? root->FindComponent(Name) : nullptr;
}

// The reverse of FindObject. The result is empty for null, for an unnamed component and for one
// that the form does not own directly.
String TzelSession::NameOf(TObject* Object) const {
    TComponent* root = FImpl->Root;
    if (!Object) return String();
    if (Object == root) return root->GetName();
    if (const auto it = FImpl->Names.find(Object); it != FImpl->Names.end()) return it->second;
    if (root && Object->InheritsFrom(TComponent::StaticClass())) {
        auto* component = static_cast<TComponent*>(Object);
        if (component->GetOwner() == root && !component->GetName().empty()) return component->GetName();
    }
    return String();
}

void TzelSession::Execute(std::string_view Command) {
    TzelScanner scanner(Command);
    if (scanner.AtEnd()) return;
    // Words are compared exactly, so `Get` is not taken for `get`. A command that does not begin
    // with an identifier leaves the word empty and ends in the error below.
    const String word = scanner.AtIdent() ? scanner.Ident("a command") : String();
    TImpl& s = *FImpl;
    if (word == "get")
        s.Get(scanner);
    else if (word == "set")
        s.Set(scanner);
    else if (word == "expect" && zelExpectsFocus(scanner))
        zelExpectFocus(*this, scanner);
    else if (word == "expect")
        s.Expect(scanner);
    else if (word == "call")
        s.Call(scanner);
    else if (word == "watch")
        s.WatchEvent(scanner);
    else if (word == "create")
        s.Create(scanner);
    else if (word == "free")
        s.Free(scanner);
    else if (word == "echo")
        s.Out << scanner.Rest() << "\n";
    else if (zelIsInterfaceCommand(word))
        zelInterfaceCommand(*this, word, scanner, s.Out);
    else
        throw EConvertError("unknown command '" + String(word.empty() ? Command.substr(0, 1) : word) + "' (the commands are " +
                            String(CommandNames) + ")");
}

// ---------------------------------------------------------------------------------------------

namespace {

// #9 or #$41 after a blank is a character code of a value, not a comment.
bool CharCodeAt(std::string_view Line, std::size_t Hash) {
    const char next = Hash + 1 < Line.size() ? Line[Hash + 1] : 0;
    return next == '$' || (next >= '0' && next <= '9');
}

}  // namespace

// Cuts at the first # outside quotes that begins the line or follows a blank, and returns a view
// into Line. `set Edit1.Text = 'x # y' # note` keeps everything before the last #. In `'a'#13` the
// # follows a quote, so it stays; at the very start of a line even #13 is a comment.
std::string_view zelStripComment(std::string_view Line) {
    bool quoted = false;
    for (std::size_t i = 0; i < Line.size(); ++i) {
        const char c = Line[i];
        // A doubled quote inside a text toggles twice and leaves the state as it was, so 'it''s #
        // 1' counts as quoted throughout.
        if (c == '\'') quoted = !quoted;
        else if (c == '#' && !quoted && (i == 0 || ((Line[i - 1] == ' ' || Line[i - 1] == '\t') && !CharCodeAt(Line, i))))
            return Line.substr(0, i);
    }
    return Line;
}
