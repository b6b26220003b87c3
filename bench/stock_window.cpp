// The second start-up reference: the main window's widget tree, control for control, in the same
// places and fonts, built from stock Qt widgets alone (QPushButton for the LED cells and the
// coloured buttons, QGroupBox for the frames), with no rule, model or drawing of the program's.
// What motifs costs above it is its own work.

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace {

using namespace Qt::Literals::StringLiterals;

QFont form_font(int point_size = 8) {
    QFont font = QApplication::font();
    font.setPointSize(point_size);
    return font;
}

QPushButton* coloured_button(const QString& text, const QColor& colour, const QRect& geometry,
                             QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, colour);
    button->setPalette(palette);
    button->setGeometry(geometry);
    return button;
}

QLabel* label(const QString& text, const QRect& geometry, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    return label;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(u"Génération de motifs pour le montage de Maelor"_s);
    auto* central = new QWidget(&window);
    central->setFixedSize(507, 291);
    central->setFont(form_font());
    window.setCentralWidget(central);

    auto* grid = new QGroupBox(u"Image "_s, central);
    grid->setGeometry(16, 16, 225, 233);
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 6; ++column) {
            coloured_button({}, Qt::white, {16 + 32 * column, 32 + 32 * row, 25, 25}, grid);
        }
    }

    auto* scene = new QGroupBox(u"Scene creation"_s, central);
    scene->setGeometry(264, 16, 217, 89);
    label(u"Actual picture"_s, {16, 24, 89, 17}, scene);
    label(u"de"_s, {144, 24, 17, 17}, scene);
    label(u"1"_s, {160, 24, 33, 17}, scene)->setAlignment(Qt::AlignRight | Qt::AlignTop);
    auto* field = new QLineEdit(u"1"_s, central);
    field->setGeometry(368, 40, 33, 19);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont arrows = form_font(12);
    arrows.setBold(true);
    int x = 272;
    for (const QString& text : {u"->"_s, u"<-"_s, u"x"_s}) {
        auto* button = new QPushButton(text, central);
        button->setGeometry(x, 72, 57, 25);
        button->setFont(arrows);
        x += 72;
    }

    auto* speed_frame = new QGroupBox(u"Speed"_s, central);
    speed_frame->setGeometry(264, 128, 217, 105);
    auto* speed = new QScrollBar(Qt::Horizontal, central);
    speed->setGeometry(272, 152, 201, 25);
    speed->setRange(100, 2000);
    speed->setValue(500);
    coloured_button(u"AUTOMATIC"_s, Qt::red, {272, 192, 201, 25}, central);

    (new QPushButton(u"Generate file"_s, central))->setGeometry(272, 240, 129, 33);
    (new QPushButton(u"Exit"_s, central))->setGeometry(416, 240, 57, 33);
    label(u"C:\\Sans_Nom.SCN"_s, {16, 264, 225, 17}, central);

    window.menuBar()->setNativeMenuBar(false);
    QMenu* files = window.menuBar()->addMenu(u"File"_s);
    files->addAction(u"Open"_s);
    files->addAction(u"Save"_s);
    files->addAction(QString(23, u'-'));
    files->addAction(u"Exit"_s);
    window.menuBar()->addAction(u"Help"_s);
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);

    auto* timer = new QTimer(&window);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(1000);

    window.show();
    return QApplication::exec();
}
