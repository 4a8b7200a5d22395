#include "client/windows/tfsettings.h"

#include "client/tfmain.h"
#include "client/windows/windowstyle.h"
#include "platform/fs/folderentries.h"
#include "platform/ui/application.h"
#include "platform/ui/guard.h"

#include <QCheckBox>
#include <QPushButton>

namespace client::windows {

TfSettings *fSettings = nullptr;

TfSettings::TfSettings(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fSettings"));
    makeToolWindow(*this, QStringLiteral("fSettings"), QSize(262, 148));

    chthumb = new QCheckBox(QStringLiteral("Search With Thumbnails"), this);
    chthumb->setObjectName(QStringLiteral("chthumb"));
    chthumb->setGeometry(8, 8, 169, 21);
    chthumb->setChecked(true);

    cxButton1 = new QPushButton(QStringLiteral("&Ok"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setGeometry(183, 119, 75, 25);
    cxButton1->setAutoDefault(false);

    cxButton2 = new QPushButton(QStringLiteral("Clear Temp. Thumbnail Folder"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton2->setGeometry(8, 35, 153, 25);
    cxButton2->setAutoDefault(false);

    setTabOrder(chthumb, cxButton1);
    setTabOrder(cxButton1, cxButton2);

    connect(cxButton1, &QPushButton::clicked, this, platform::ui::guarded([this](bool) { cxButton1Click(cxButton1); }));
    connect(cxButton2, &QPushButton::clicked, this, platform::ui::guarded([this](bool) { cxButton2Click(cxButton2); }));

    centreOnScreen(*this);
}

void TfSettings::cxButton1Click(QObject *)
{
    if (fMain)
        fMain->SearchThumbs = chthumb->isChecked();
    done(1);
}

void TfSettings::cxButton2Click(QObject *)
{
    // Every entry but the sub-folders goes, hidden ones too; a link goes itself, never what it points at. An
    // entry that cannot be removed stays, and a missing folder is not made: the message says the same.
    const QString appPath = fMain ? fMain->AppPath : TfMain::programFolder();
    platform::fs::removeNonFolderEntries(appPath + QStringLiteral("Temp"));
    platform::ui::Application::showMessage(QStringLiteral("Folder is cleared"));
}

} // namespace client::windows
