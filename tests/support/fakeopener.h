#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// Shell scripts on PATH in place of the desktop's programs for web pages: an `xdg-mime` that names no program
// for them, and an `xdg-open` that behaves as the test asks. While the object lives PATH holds their folder
// alone; afterwards it is as before, and a program still running is told to stop.
class FakeOpener
{
public:
    enum class Kind {
        Missing,           // no `xdg-open` at all
        Fails,             // ends at once with the status 3, as `xdg-open` does when it finds no way to open
        Crashes,           // killed by a signal at once
        Succeeds,          // ends at once with the status 0, as a browser that hands the page to a running one
        RunsUntilStopped,  // runs until stop(), then ends with the status 3
    };

    explicit FakeOpener(Kind kind);
    ~FakeOpener();
    FakeOpener(const FakeOpener &) = delete;
    FakeOpener &operator=(const FakeOpener &) = delete;

    bool isValid() const { return m_valid; }
    // The program has started (it has run its first line), has ended, and the address it was given.
    bool started() const;
    bool ended() const;
    QString address() const;
    void stop();

private:
    QString file(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
    QByteArray m_path;
    bool m_valid = false;
};

} // namespace testsupport
