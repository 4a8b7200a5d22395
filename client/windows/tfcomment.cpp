#include "client/windows/tfcomment.h"

#include "client/windows/windowstyle.h"
#include "platform/ui/plaintext.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTableView>

namespace client::windows {

TfComment *fComment = nullptr;

namespace {

constexpr int PanelTop = 292;

} // namespace

TfComment::TfComment(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fComment"));
    makeToolWindow(*this, QStringLiteral("Comments"), QSize(379, 364));

    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setGeometry(0, 0, 379, PanelTop);
    cxGrid1->horizontalHeader()->hide();
    cxGrid1->verticalHeader()->hide();
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    RzPanel1 = new QFrame(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzPanel1->setGeometry(0, PanelTop, 379, 72);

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
    int top = 2;
    for (const Row &row : rows) {
        row.label = platform::ui::plainLabel(QString::fromLatin1(row.caption), RzPanel1);
        row.label->setObjectName(QString::fromLatin1(row.labelName));
        row.label->setGeometry(8, top + 4, 90, 13);
        row.edit = new QLineEdit(RzPanel1);
        row.edit->setObjectName(QString::fromLatin1(row.editName));
        row.edit->setGeometry(379 - 8 - 273, top, 273, 21);
        top += 23;
    }
}

void TfComment::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        centreOnScreen(*this);
}

} // namespace client::windows
