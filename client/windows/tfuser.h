#pragma once

#include <QDialog>

namespace client::service::answers {
struct Profile;
}

class QLabel;
class QLineEdit;

namespace client::windows {

// The profile window: nineteen boxes of one user's profile, filled by the main window and shown modally.
class TfUser : public QDialog
{
    Q_OBJECT

public:
    explicit TfUser(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    QLineEdit *cxname = nullptr;
    QLineEdit *cxage = nullptr;
    QLineEdit *cxgender = nullptr;
    QLineEdit *cxcountry = nullptr;
    QLineEdit *cxtown = nullptr;
    QLineEdit *cxweb = nullptr;
    QLineEdit *cxbook = nullptr;
    QLineEdit *cxmovie = nullptr;
    QLineEdit *cxhobi = nullptr;
    QLineEdit *cxoccu = nullptr;
    QLineEdit *cxrel = nullptr;
    QLineEdit *cxfriend = nullptr;
    QLineEdit *cxfav = nullptr;
    QLineEdit *cxupload = nullptr;
    QLineEdit *cxvids = nullptr;
    QLineEdit *cxonline = nullptr;
    QLineEdit *cxabout = nullptr;
    QLineEdit *cxcomp = nullptr;
    QLineEdit *cxcity = nullptr;

    // Writes every box from the profile, so that nothing of an earlier profile stays.
    void setProfile(const service::answers::Profile &profile);
};

// The profile window, created fourth at start-up.
extern TfUser *fUser;

} // namespace client::windows
