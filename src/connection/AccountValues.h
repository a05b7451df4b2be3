// What the login answer tells about the operator's account, held for the whole run.
#pragma once
#include <QString>

namespace kovani {

struct AccountValues {
    QString UserId; // the account number ("号码")
    QString name;   // shown in La[0]
    QString sex;
    QString region; // province and city
    QString telephone;
    QString email;
    QString imNumber;
    QString signature;
    // The address under which visitors reach the client; the listener's local address until the login.
    QString HostAddress;
};

} // namespace kovani
