#include "fuzz/support/fuzzinput.h"

#include <QCoreApplication>

#include <memory>

namespace fuzzing {

std::pair<QString, QString> twoTexts(const uint8_t *data, size_t size)
{
    const QByteArray all = bytes(data, size);
    const qsizetype cut = all.indexOf('\0');
    if (cut < 0)
        return {QString::fromUtf8(all), QString()};
    return {QString::fromUtf8(all.left(cut)), QString::fromUtf8(all.mid(cut + 1))};
}

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    // Lives as long as the process: libFuzzer never returns to a place where it could be destroyed in order.
    static const std::unique_ptr<QCoreApplication> application = std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace fuzzing
