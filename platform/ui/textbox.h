#pragma once

#include <QLineEdit>

namespace platform::ui {

// A one-line text box that reports each key pressed in it before the box handles the key.
class TextBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit TextBox(QWidget *parent = nullptr);

signals:
    // key is a Qt::Key; Enter arrives as Qt::Key_Return or Qt::Key_Enter.
    void keyDown(int key, Qt::KeyboardModifiers shift);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace platform::ui
