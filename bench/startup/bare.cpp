// The floor of the start-up benchmark: a main window with nothing in it, of the client's size, built with the
// same flags. It runs until it is killed.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.resize(747, 551);
    window.show();
    return QApplication::exec();
}
