// Qt Widgets on its offscreen platform doing the visual rows' work: a form of 200 standard
// controls made, laid out and rendered into an image; a click reaching a button's handler; 1,000
// characters typed into a line edit with a handler on each change; one full repaint of the form.
// Input goes in as the platform's events (QApplication::sendEvent), as the window system's input
// goes in on the package's side, and what it caused (repainting) is processed on both sides.
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

#include <cstdlib>
#include <memory>

#include "bench/peers/peers.h"
#include "bench/peers/widgets.h"

namespace peers {
namespace {

QApplication& Application() {
    static int argc = 1;
    static char name[] = "zel_bench_peers";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static auto* app = new QApplication(argc, argv);  // lives as long as the process
    return *app;
}

// The same grid of controls as the package's stored form (bench/peers/widgets.h).
struct TQtForm {
    std::unique_ptr<QWidget> Form;
    QPushButton* FirstButton = nullptr;
    QLineEdit* FirstEdit = nullptr;

    TQtForm() {
        Application();
        Form = std::make_unique<QWidget>();
        Form->resize(FormWidth, FormHeight);
        for (int i = 0; i < ControlCount; ++i) {
            const TCell cell = CellOf(i);
            QWidget* control = nullptr;
            switch (cell.Kind) {
                case TControlKind::Label: control = new QLabel(QString::fromStdString(cell.Caption), Form.get()); break;
                case TControlKind::Edit: {
                    auto* edit = new QLineEdit(QString::fromStdString(cell.Caption), Form.get());
                    if (!FirstEdit) FirstEdit = edit;
                    control = edit;
                    break;
                }
                case TControlKind::Button: {
                    auto* button = new QPushButton(QString::fromStdString(cell.Caption), Form.get());
                    if (!FirstButton) FirstButton = button;
                    control = button;
                    break;
                }
                case TControlKind::CheckBox:
                    control = new QCheckBox(QString::fromStdString(cell.Caption), Form.get());
                    break;
                case TControlKind::ListBox: {
                    auto* list = new QListWidget(Form.get());
                    for (int k = 0; k < ListItems; ++k) list->addItem(QString("Item %1").arg(k));
                    control = list;
                    break;
                }
            }
            control->setGeometry(cell.X, cell.Y, cell.Width, cell.Height);
        }
        Form->show();
    }
    void Render(QImage& image) {
        image.fill(Qt::white);
        Form->render(&image);
    }
};

struct TMakeForm {
    QImage Image{FormWidth, FormHeight, QImage::Format_ARGB32_Premultiplied};
    std::unique_ptr<TQtForm> Made;
    TMakeForm() { Application(); }
    void Step() {
        Made = std::make_unique<TQtForm>();
        Made->Render(Image);
    }
    void Untimed() { Made.reset(); }
};

struct TClick {
    TQtForm Form;
    int Clicks = 0;
    TClick() {
        QObject::connect(Form.FirstButton, &QPushButton::clicked, [this] { ++Clicks; });
    }
    void Step() {
        const QPointF at(10, 10);
        QMouseEvent press(QEvent::MouseButtonPress, at, Form.FirstButton->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Form.FirstButton, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, Form.FirstButton->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Form.FirstButton, &release);
        QApplication::processEvents();  // what the click caused (the button repainted), as on our side
    }
    const char* Check() const { return Clicks > 0 ? nullptr : "the button's handler was not called"; }
};

struct TTyping {
    TQtForm Form;
    int Changes = 0;
    TTyping() {
        QObject::connect(Form.FirstEdit, &QLineEdit::textChanged, [this] { ++Changes; });
        Form.FirstEdit->setFocus();
    }
    void Step() {
        Form.FirstEdit->clear();
        for (int i = 0; i < TypedCharacters; ++i) {
            const char c = TypedText[static_cast<std::size_t>(i) % TypedText.size()];
            const QString text(QChar::fromLatin1(c));
            QKeyEvent down(QEvent::KeyPress, Qt::Key_A + (c - 'a'), Qt::NoModifier, text);
            QApplication::sendEvent(Form.FirstEdit, &down);
            QKeyEvent up(QEvent::KeyRelease, Qt::Key_A + (c - 'a'), Qt::NoModifier, text);
            QApplication::sendEvent(Form.FirstEdit, &up);
        }
        QApplication::processEvents();
    }
    const char* Check() const {
        return Form.FirstEdit->text().size() == TypedCharacters ? nullptr : "the edit did not get every character";
    }
};

struct TRepaint {
    TQtForm Form;
    QImage Image{FormWidth, FormHeight, QImage::Format_ARGB32_Premultiplied};
    void Step() { Form.Render(Image); }
};

}  // namespace

void AddQtWidgetsRows() {
    Add<TMakeForm>({.Name = "Qt/UI/Form", .Family = "ui-form", .Group = "ui-form", .Peer = "Qt",
                    .Label = "QWidget form of 200 controls made in code, laid out, rendered into a QImage",
                    .CountIterations = 5, .Slow = true});
    Add<TClick>({.Name = "Qt/UI/Click", .Family = "ui-click", .Group = "ui-click", .Peer = "Qt",
                 .Label = "press and release events to a QPushButton -> clicked handler", .CountIterations = 2000});
    Add<TTyping>({.Name = "Qt/UI/Typing", .Family = "ui-typing", .Group = "ui-typing", .Peer = "Qt",
                  .Label = "1,000 key events into a QLineEdit, textChanged handler", .CountIterations = 5,
                  .Slow = true});
    Add<TRepaint>({.Name = "Qt/UI/Repaint", .Family = "ui-repaint", .Group = "ui-repaint", .Peer = "Qt",
                   .Label = "QWidget::render of the whole form into a QImage", .CountIterations = 10, .Slow = true});
}

}  // namespace peers
