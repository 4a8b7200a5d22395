#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>

namespace standin {

// Bytes of an answer body, read piece by piece from any offset, so that a body of hundreds of MiB can be
// served (and served in ranges) without ever being held in memory.
class BodySource
{
public:
    virtual ~BodySource() = default;
    virtual qint64 size() const = 0;
    // Copies length bytes starting at offset into dst; offset + length never exceeds size().
    virtual void read(qint64 offset, char *dst, qint64 length) const = 0;
};

class MemoryBody final : public BodySource
{
public:
    explicit MemoryBody(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    qint64 size() const override { return m_bytes.size(); }
    void read(qint64 offset, char *dst, qint64 length) const override;
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

std::shared_ptr<const BodySource> memoryBody(QByteArray bytes);

} // namespace standin
