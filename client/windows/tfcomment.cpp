/*
 * Builds the comments window and receives what the comments request writes into it. The
 * constructor creates an in-memory table of Author, Text and AddDate, a table model over it, and a
 * grid bound to that model. Below the grid sits a panel with three labelled boxes for the
 * recording date, country and location. The CommentsTarget overrides are the only way in: one
 * empties the table, three fill the boxes, addComment appends one record per comment, and
 * showComments brings the window up.
 */
#include "client/windows/tfcomment.h"

#include "client/windows/windowstyle.h"
#include "platform/ui/grid/gridview.h"
#include "platform/ui/grid/memtable.h"
#include "platform/ui/grid/tablemodel.h"
#include "platform/ui/plaintext.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

namespace client::windows {

TfComment *fComment = nullptr;

using platform::ui::grid::FieldType;

namespace {

// This is both the grid's height and the panel's top; the panel's 72 pixels fill the rest of the
// 364-pixel window (292 + 72 = 364).
constexpr int PanelTop = 292;
const QColor EvenRecordColor(234, 242, 251);

// Shared by the three recording setters.
void putText(QLineEdit &edit, const QString &text)
{
    edit.setText(text);
    edit.home(false);   // a text longer than its box shows its beginning
}

} // namespace

TfComment::TfComment(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fComment"));
    makeToolWindow(*this, QStringLiteral("Comments"), QSize(379, 364));

    tcomment = new platform::ui::grid::MemTable({{QStringLiteral("Author"), FieldType::String, 50},
                                                 {QStringLiteral("Text"), FieldType::Memo, 0},
                                                 {QStringLiteral("AddDate"), FieldType::DateTime, 0}},
                                                QStringLiteral("AddDate"), this);
    tcomment->setObjectName(QStringLiteral("tcomment"));
    // The table is opened here once, so addComment can append before any clearComments.
    tcomment->open();
    dsComment = new platform::ui::grid::TableModel(tcomment, this);
    dsComment->setObjectName(QStringLiteral("dsComment"));

    cxGrid1 = new platform::ui::grid::GridView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setGeometry(0, 0, 379, PanelTop);
    // The date takes what the author leaves of the band on the first line; the text the whole second line.
    cxGrid1->bind(dsComment, 348,
                  {{QStringLiteral("Author"), 0, 161}, {QStringLiteral("AddDate"), 0, 0}, {QStringLiteral("Text"), 1, 0}});
    cxGrid1->setEvenRecordColor(EvenRecordColor);

    RzPanel1 = new QFrame(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzPanel1->setGeometry(0, PanelTop, 379, 72);

    // Row holds references to the member pointers, so the loop assigns the members themselves.
    struct Row
    {
        QLabel *&label;
        const char *labelName;
        const char *caption;
        QLineEdit *&edit;
        const char *editName;
    };
    const Row rows[] = {
        {Label1, "Label1", "Record Date", cxdate, "cxdate"},
        {Label2, "Label2", "Record Country", cxcountry, "cxcountry"},
        {Label3, "Label3", "Record Location", cxlocation, "cxlocation"},
    };
    // Rows start 2 pixels down and step 23 (a 21-pixel box plus a 2-pixel gap), so the boxes sit
    // at 2, 25 and 48. The last one ends at 69, inside the 72-pixel panel; each label sits 4 lower
    // to line up with its box's text.
    int top = 2;
    for (const Row &row : rows) {
        row.label = platform::ui::plainLabel(QString::fromLatin1(row.caption), RzPanel1);
        row.label->setObjectName(QString::fromLatin1(row.labelName));
        row.label->setGeometry(8, top + 4, 90, 13);
        row.edit = new QLineEdit(RzPanel1);
        row.edit->setObjectName(QString::fromLatin1(row.editName));
        // The boxes are right-aligned with an 8-pixel margin: 379 - 8 - 273 = 98.
        row.edit->setGeometry(379 - 8 - 273, top, 273, 21);
        top += 23;
    }
}

void TfComment::clearComments()
{
    // Clears by a close and a reopen, which leaves the table open for the next addComment.
    tcomment->close();
    tcomment->open();
}

void TfComment::setRecordingLocation(const QString &text)
{
    putText(*cxlocation, text);
}

void TfComment::setRecordingCountry(const QString &text)
{
    putText(*cxcountry, text);
}

void TfComment::setRecordingDate(const QString &text)
{
    putText(*cxdate, text);
}

void TfComment::addComment(const service::answers::Comment &comment)
{
    platform::ui::grid::NewRecord record = tcomment->append();
    record.setString(QStringLiteral("Author"), comment.author);
    record.setString(QStringLiteral("Text"), comment.text);
    record.setDateTime(QStringLiteral("AddDate"), comment.added);
    // Every field is set on the new record before post stores it.
    record.post();
}

void TfComment::showComments()
{
    // raise and activateWindow also bring an already shown window to the front.
    show();
    raise();
    activateWindow();
}

void TfComment::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show the program asks for centres the window; a spontaneous one from the window
    // system, such as a restore, leaves it where it was.
    if (!event->spontaneous())
        centreOnScreen(*this);
}

} // namespace client::windows
