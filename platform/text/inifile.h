#pragma once

#include <QString>

namespace platform::text {

// An INI file written key by key, each write reaching the file at once, the section, key and value written
// as UTF-8 and every other line kept byte for byte:
// sections and keys matched without regard to ASCII case, an existing key's value replaced, a new key put
// after its section's last line, a new section appended, CR LF line ends. A value never starts a line: its
// backslashes, CRs and LFs are written as "\\", "\r" and "\n". Sections and keys are the callers' own
// names and are written as they are.
// A missing file is created; its folder must exist. Every failure throws platform::core::Failure.
class IniFile
{
public:
    explicit IniFile(QString fileName);

    const QString &fileName() const { return m_fileName; }
    void writeString(const QString &section, const QString &key, const QString &value) const;

private:
    QString m_fileName;
};

} // namespace platform::text
