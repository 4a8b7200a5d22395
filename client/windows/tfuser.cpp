/*
 * Builds the user profile window and fills it from a profile answer. The constructor places a
 * fixed picture, then lays out nineteen labelled line edits from one table of captions and
 * positions. The labels are named Label1 to Label19 in table order, and the tab order is chained
 * through the edits. setProfile then writes each profile field into its edit and scrolls it to its
 * start.
 */
#include "client/windows/tfuser.h"

#include "client/pictures/artwork.h"
#include "client/service/answers/profileanswer.h"
#include "client/windows/windowstyle.h"
#include "platform/ui/plaintext.h"

#include <QLabel>
#include <QLineEdit>

#include <utility>

namespace client::windows {

TfUser *fUser = nullptr;

TfUser::TfUser(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fUser"));
    makeToolWindow(*this, QStringLiteral("User Profile"), QSize(330, 364));

    Image1 = platform::ui::plainLabel(QString(), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(245, 8, 80, 80);
    // The picture is the same for every profile, and setProfile never changes it.
    Image1->setPixmap(pictures::profilePicture());

    // Top to bottom, which is also the tab order.
    struct Row
    {
        const char *caption;
        int labelLeft, labelTop;
        // A reference to the member pointer, so the loop sets the member itself.
        QLineEdit *&box;
        const char *boxName;
        int boxLeft, boxTop, boxWidth;
    };
    // Three lines hold two fields each: Age and Gender, RelationShip and Friends, Video Upload and
    // Video Count. Each second label starts right of the first box; for example, Gender's label is
    // at 149, after Age's box ends at 77 + 65 = 142.
    const Row rows[] = {
        {"Name", 8, 11, cxname, "cxname", 77, 8, 164},
        {"Age", 8, 32, cxage, "cxage", 77, 29, 65},
        {"Gender", 149, 32, cxgender, "cxgender", 185, 29, 56},
        {"Country", 8, 53, cxcountry, "cxcountry", 77, 50, 164},
        {"Home Town", 8, 75, cxtown, "cxtown", 77, 72, 164},
        {"Home Page", 8, 97, cxweb, "cxweb", 77, 94, 249},
        {"Books", 8, 119, cxbook, "cxbook", 77, 116, 249},
        {"Movies", 8, 141, cxmovie, "cxmovie", 77, 138, 249},
        {"Hobies", 8, 163, cxhobi, "cxhobi", 77, 160, 249},
        {"Occupation", 8, 185, cxoccu, "cxoccu", 77, 182, 249},
        {"RelationShip", 8, 208, cxrel, "cxrel", 77, 205, 65},
        {"Friends", 153, 209, cxfriend, "cxfriend", 215, 205, 65},
        {"Favorite Vids.", 8, 230, cxfav, "cxfav", 77, 227, 65},
        {"Video Upload", 8, 252, cxupload, "cxupload", 77, 249, 65},
        {"Video Count", 153, 252, cxvids, "cxvids", 215, 249, 65},
        {"Currently On", 8, 274, cxonline, "cxonline", 77, 271, 65},
        {"About Me", 8, 296, cxabout, "cxabout", 77, 293, 250},
        {"Company", 8, 318, cxcomp, "cxcomp", 77, 315, 250},
        {"City", 8, 340, cxcity, "cxcity", 77, 337, 250},
    };
    // Labels are numbered in table order, so Label1 is Name and Label19 is City.
    int number = 1;
    QWidget *previous = nullptr;
    for (const Row &row : rows) {
        QLabel *label = platform::ui::plainLabel(QString::fromLatin1(row.caption), this);
        label->setObjectName(QStringLiteral("Label%1").arg(number++));
        label->move(row.labelLeft, row.labelTop);
        label->adjustSize();   // sized to its caption
        row.box = new QLineEdit(this);
        row.box->setObjectName(QString::fromLatin1(row.boxName));
        row.box->setGeometry(row.boxLeft, row.boxTop, row.boxWidth, 21);
        // The first edit has no predecessor; each later one follows the edit made just before it.
        if (previous)
            setTabOrder(previous, row.box);
        previous = row.box;
    }
    centreOnScreen(*this);
}

void TfUser::setProfile(const service::answers::Profile &profile)
{
    // The edits are listed in the constructor's order; the name is the only value taken from a
    // call rather than a field.
    const std::pair<QLineEdit *, QString> boxes[] = {
        {cxname, profile.name()},
        {cxage, profile.age},
        {cxgender, profile.gender},
        {cxcountry, profile.country},
        {cxtown, profile.hometown},
        {cxweb, profile.homepage},
        {cxbook, profile.books},
        {cxmovie, profile.movies},
        {cxhobi, profile.hobbies},
        {cxoccu, profile.occupations},
        {cxrel, profile.relationship},
        {cxfriend, profile.friend_count},
        {cxfav, profile.favorite_video_count},
        {cxupload, profile.video_upload_count},
        {cxvids, profile.video_watch_count},   // the videos watched, whatever the caption suggests
        {cxonline, profile.currently_on},
        {cxabout, profile.about_me},
        {cxcomp, profile.companies},
        {cxcity, profile.city},
    };
    for (const auto &[box, text] : boxes) {
        box->setText(text);
        box->home(false);   // a text longer than its box shows its beginning
    }
}

} // namespace client::windows
