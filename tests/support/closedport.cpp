#include "tests/support/closedport.h"

#include <QTcpServer>

namespace testsupport {

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace testsupport
