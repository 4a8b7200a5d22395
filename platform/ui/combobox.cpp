#include "platform/ui/combobox.h"

#include <QSignalBlocker>

namespace platform::ui {

// Keeps the text and the signals as they were while the list changes: Qt's combo would otherwise make a
// first added item current, and empty the text when the list is cleared.
class ComboBox::ListChange
{
public:
    explicit ListChange(ComboBox &combo) : m_combo(combo), m_text(combo.currentText()), m_blocker(combo) {}
    ~ListChange()
    {
        m_combo.setCurrentIndex(-1);
        m_combo.setEditText(m_text);
    }

private:
    ComboBox &m_combo;
    QString m_text;
    QSignalBlocker m_blocker;
};

ComboBox::ComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(20);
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
