// The start-up reference: the least a Qt Widgets program of the main window's size does before
// its first paint. One main window, a menu bar outside the desktop's like the program's, and a
// single text label of the program's client area, so that both load their fonts.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->setNativeMenuBar(false);
    window.menuBar()->addMenu(QStringLiteral("File"));
    auto* label = new QLabel(QStringLiteral("motifs"), &window);
    label->setFixedSize(507, 291);
    window.setCentralWidget(label);
    window.show();
    return QApplication::exec();
}
