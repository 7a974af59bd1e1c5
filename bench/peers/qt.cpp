// Qt's meta-object system: properties by name and through a cached QMetaProperty, methods by
// name and through a cached QMetaMethod, and a signal connected directly to a lambda that copies
// the text through cached properties.
#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>
#include <QString>
#include <QVariant>

#include "bench/peers/peers.h"

// moc needs a named namespace.
namespace peers_qt {

class QPeerWidget : public QObject {
    Q_OBJECT
    Q_PROPERTY(int width READ width WRITE setWidth)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
public:
    [[gnu::noinline]] int width() const { return m_width; }
    [[gnu::noinline]] void setWidth(int value) { m_width = value; }
    [[gnu::noinline]] QString text() const { return m_text; }
    // The early return matches TPlainWidget: an equal text emits nothing, so a firing needs a
    // changed value.
    [[gnu::noinline]] void setText(const QString& value) {
        if (value == m_text) return;
        m_text = value;
        emit textChanged();
    }
    // Q_INVOKABLE puts the method into the meta-object, where invokeMethod and indexOfMethod find
    // it.
    [[gnu::noinline]] Q_INVOKABLE int sum4(int a, int b, int c, int d) { return a + b + c + d; }

signals:
    void textChanged();

private:
    int m_width = 0;
    QString m_text;
};

}  // namespace peers_qt

namespace peers {
namespace {

using peers_qt::QPeerWidget;

// The lookup by name happens here, once per constructed row, and stays out of Step. An unknown
// name gives index -1 and so an invalid QMetaProperty, whose write returns false instead of
// throwing.
QMetaProperty PropertyOf(const char* name) {
    const QMetaObject& meta = QPeerWidget::staticMetaObject;
    return meta.property(meta.indexOfProperty(name));
}

struct TByNameInteger {
    QPeerWidget Widget;
    int I = 0;
    void Step() {
        // Both calls search for the name again at every step and carry the number in a QVariant,
        // which is the cost this row shows beside the cached one.
        Widget.setProperty("width", ++I);
        Keep(Widget.property("width").toInt());
    }
    const char* Check() const { return Widget.width() == I ? nullptr : "not written"; }
};

struct TCachedInteger {
    QPeerWidget Widget;
    QMetaProperty Width = PropertyOf("width");
    int I = 0;
    void Step() {
        Width.write(&Widget, QVariant(++I));
        Keep(Width.read(&Widget).toInt());
    }
    const char* Check() const { return Widget.width() == I ? nullptr : "not written"; }
};

struct TCachedString {
    QPeerWidget Widget;
    QMetaProperty Text = PropertyOf("text");
    // Wrapped in QVariant beforehand, so that Step measures the write and not the wrapping.
    QVariant Texts[2] = {QString(peers::Texts[0]), QString(peers::Texts[1])};
    std::size_t I = 0;
    void Step() {
        Text.write(&Widget, Texts[I ^= 1]);
        // QString shares its data implicitly, so this copy takes a reference to the characters and
        // does not duplicate them.
        QString copy = Text.read(&Widget).toString();
        Keep(copy);
    }
};

struct TByNameInvoke {
    QPeerWidget Widget;
    int I = 0;
    int Result = 0;
    void Step() {
        // A direct connection runs the method in the calling thread before invokeMethod returns,
        // so Result is filled when Keep reads it.
        QMetaObject::invokeMethod(&Widget, "sum4", Qt::DirectConnection, Q_RETURN_ARG(int, Result), Q_ARG(int, ++I),
                                  Q_ARG(int, 2), Q_ARG(int, 3), Q_ARG(int, 4));
        Keep(Result);
    }
    const char* Check() const { return Result == I + 9 ? nullptr : "not called"; }
};

struct TCachedInvoke {
    QPeerWidget Widget;
    // Unlike invokeMethod, indexOfMethod needs the whole signature in normalized form, with the
    // parameter types and no spaces.
    QMetaMethod Sum4 = QPeerWidget::staticMetaObject.method(
        QPeerWidget::staticMetaObject.indexOfMethod("sum4(int,int,int,int)"));
    int I = 0;
    int Result = 0;
    void Step() {
        Sum4.invoke(&Widget, Qt::DirectConnection, Q_RETURN_ARG(int, Result), Q_ARG(int, ++I), Q_ARG(int, 2),
                    Q_ARG(int, 3), Q_ARG(int, 4));
        Keep(Result);
    }
    const char* Check() const { return Result == I + 9 ? nullptr : "not called"; }
};

struct TSignalFiring {
    QPeerWidget Source, Target;
    QMetaProperty Text = PropertyOf("text");
    QString Texts[2] = {QString(peers::Texts[0]), QString(peers::Texts[1])};
    std::size_t I = 0;
    TSignalFiring() {
        // Being direct, the lambda runs inside Source.setText, so the copy is complete when Step
        // goes on. Source is also the context object, which ties the connection to its lifetime.
        // Nothing is connected to Target's signal, so the copy sets off no further firing.
        QObject::connect(&Source, &QPeerWidget::textChanged, &Source,
                         [this] { Text.write(&Target, Text.read(&Source)); }, Qt::DirectConnection);
    }
    void Step() {
        Source.setText(Texts[I ^= 1]);
        // Keeps the whole object by address, which avoids adding a text() call to the measured
        // step.
        Keep(Target);
    }
    const char* Check() const { return Target.text() == Source.text() ? nullptr : "not copied"; }
};

}  // namespace

void AddQtRows() {
    // The by-name rows have groups of their own, so they are not compared with the cached ones,
    // but they keep the family and with it the same floor.
    Add<TByNameInteger>({.Name = "Qt/SetGetInteger/ByName", .Family = "integer", .Group = "integer/by-name",
                         .Peer = "Qt", .Label = "setProperty + property by name"});
    Add<TCachedInteger>({.Name = "Qt/SetGetInteger/Cached", .Family = "integer", .Group = "integer", .Peer = "Qt",
                         .Label = "cached QMetaProperty write + read"});
    Add<TCachedString>({.Name = "Qt/SetGetString/Cached", .Family = "string", .Group = "string", .Peer = "Qt",
                        .Label = "cached QMetaProperty write + read (QString)"});
    Add<TByNameInvoke>({.Name = "Qt/Invoke4/ByName", .Family = "invoke", .Group = "invoke/by-name", .Peer = "Qt",
                        .Label = "invokeMethod by name"});
    Add<TCachedInvoke>({.Name = "Qt/Invoke4/Cached", .Family = "invoke", .Group = "invoke", .Peer = "Qt",
                        .Label = "cached QMetaMethod::invoke"});
    Add<TSignalFiring>({.Name = "Qt/Firing", .Family = "firing", .Group = "firing", .Peer = "Qt",
                        .Label = "signal -> lambda copying through cached QMetaProperty"});
}

}  // namespace peers

#include "qt.moc"
