#include "platform/ui/combobox.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace platform::ui {

// Keeps the edit line and the signals as they were while the list changes: Qt's combo would otherwise make
// a first added item current, and empty the text when the list is cleared. The cursor and the selection are
// put back too, so that a list filled while the user types does not move where the typing goes.
class ComboBox::ListChange
{
public:
    explicit ListChange(ComboBox &combo) : m_combo(combo), m_text(combo.currentText()), m_blocker(combo)
    {
        if (const QLineEdit *line = combo.lineEdit()) {
            m_cursor = line->cursorPosition();
            m_selectionStart = line->selectionStart();
            m_selectionLength = line->selectionLength();
        }
    }

    ~ListChange()
    {
        m_combo.setCurrentIndex(-1);
        QLineEdit *line = m_combo.lineEdit();
        if (!line)
            return;
        if (line->text() != m_text)
            line->setText(m_text);
        if (m_selectionLength <= 0)
            line->setCursorPosition(m_cursor);
        else if (m_cursor == m_selectionStart)   // selected towards the start
            line->setSelection(m_selectionStart + m_selectionLength, -m_selectionLength);
        else
            line->setSelection(m_selectionStart, m_selectionLength);
    }

    ListChange(const ListChange &) = delete;
    ListChange &operator=(const ListChange &) = delete;

private:
    ComboBox &m_combo;
    QString m_text;
    int m_cursor = 0;
    int m_selectionStart = -1;
    int m_selectionLength = 0;
    QSignalBlocker m_blocker;
};

ComboBox::ComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(20);
    // What the user types stays as typed. Qt's editable combo completes a text from its list (changing its
    // case on the way), and when editing ends by Enter or focus-out it makes a matching entry current, whose
    // text then replaces the typed one; a text typed into the category combo, say, has a meaning of its own.
    setCompleter(nullptr);
    QLineEdit *line = lineEdit();
    disconnect(line, &QLineEdit::returnPressed, this, nullptr);
    disconnect(line, &QLineEdit::editingFinished, this, nullptr);
    connect(this, &QComboBox::editTextChanged, this, &ComboBox::changed);
}

void ComboBox::setText(const QString &text)
{
    setEditText(text);
}

QStringList ComboBox::items() const
{
    QStringList result;
    for (int i = 0; i < count(); ++i)
        result.append(itemText(i));
    return result;
}

void ComboBox::clearItems()
{
    const ListChange change(*this);
    clear();
}

void ComboBox::appendItem(const QString &item)
{
    const ListChange change(*this);
    addItem(item);
}

void ComboBox::appendItems(const QStringList &items)
{
    const ListChange change(*this);
    addItems(items);
}

} // namespace platform::ui
