#pragma once

#include <QComboBox>
#include <QStringList>

namespace platform::ui {

// An editable combo: a text the user types or picks from a drop-down list. Clearing and filling the list
// never changes the text, nor the cursor or the selection in it, selects nothing and raises no change; only
// setText and the user change the text. A typed text is kept as typed: nothing completes it from the list,
// and Enter neither adds it to the list nor replaces it by a matching entry.
class ComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ComboBox(QWidget *parent = nullptr);

    QString text() const { return currentText(); }
    void setText(const QString &text);

    QStringList items() const;
    void clearItems();
    void appendItem(const QString &item);
    void appendItems(const QStringList &items);

signals:
    // The text changed: typed, picked from the list or set by code.
    void changed();

private:
    class ListChange;
};

} // namespace platform::ui
