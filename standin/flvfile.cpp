#include "standin/flvfile.h"

#include <QtEndian>

#include <cstring>

namespace standin {

namespace {

constexpr int pictureWidth = 128;
constexpr int pictureHeight = 96;
constexpr quint8 tagScript = 18;
constexpr quint8 tagVideo = 9;
constexpr quint8 keyFrameSorenson = 0x12;  // frame type 1 (key frame), codec 2 (Sorenson H.263)

class BitWriter
{
public:
    void put(quint32 value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            m_current = quint8((m_current << 1) | ((value >> i) & 1));
            if (++m_used == 8) {
                m_bytes.append(char(m_current));
                m_current = 0;
                m_used = 0;
            }
        }
    }
    QByteArray finish()
    {
        if (m_used > 0)
            put(0, 8 - m_used);
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint8 m_current = 0;
    int m_used = 0;
};

// The intra DC level of a flat block: 1..254, with 255 standing for 128 (0 and 128 cannot be coded).
quint32 dcLevel(double value)
{
    const int level = qBound(1, qRound(value), 254);
    return level == 128 ? 255 : quint32(level);
}

QByteArray picture(int number, const QColor &colour)
{
    const double r = colour.red(), g = colour.green(), b = colour.blue();
    // Studio-range BT.601, which is what decoders of this format assume.
    const quint32 y = dcLevel(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255);
    const quint32 cb = dcLevel(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255);
    const quint32 cr = dcLevel(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255);

    BitWriter bits;
    bits.put(1, 17);                 // picture start code
    bits.put(0, 5);                  // version 0: H.263 escape codes
    bits.put(quint32(number) & 0xFF, 8); // temporal reference
    bits.put(4, 3);                  // picture size 128 x 96
    bits.put(0, 2);                  // intra picture
    bits.put(0, 1);                  // no deblocking
    bits.put(8, 5);                  // quantiser
    bits.put(0, 1);                  // no extra information
    for (int mb = 0; mb < (pictureWidth / 16) * (pictureHeight / 16); ++mb) {
        bits.put(1, 1);              // MCBPC: intra, no chroma coefficients
        bits.put(3, 4);              // CBPY: no luma coefficients
        for (int block = 0; block < 4; ++block)
            bits.put(y, 8);          // each block only its DC level
        bits.put(cb, 8);
        bits.put(cr, 8);
    }
    return bits.finish();
}

void appendBigEndian(QByteArray &out, quint32 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

void appendAmfName(QByteArray &out, const QByteArray &name)
{
    appendBigEndian(out, quint32(name.size()), 2);
    out.append(name);
}

void appendAmfNumber(QByteArray &out, const QByteArray &name, double value)
{
    appendAmfName(out, name);
    out.append(char(0));             // number marker
    quint64 raw;
    std::memcpy(&raw, &value, sizeof raw);
    appendBigEndian(out, quint32(raw >> 32), 4);
    appendBigEndian(out, quint32(raw), 4);
}

void appendTag(QByteArray &out, quint8 type, quint32 timestampMs, const QByteArray &data)
{
    out.append(char(type));
    appendBigEndian(out, quint32(data.size()), 3);
    appendBigEndian(out, timestampMs & 0xFFFFFF, 3);
    out.append(char((timestampMs >> 24) & 0xFF));
    appendBigEndian(out, 0, 3);      // stream id
    out.append(data);
    appendBigEndian(out, quint32(11 + data.size()), 4); // previous tag size
}

} // namespace

QByteArray makeFlv(const QColor &colour, int frames, int framesPerSecond)
{
    frames = qMax(1, frames);
    framesPerSecond = qMax(1, framesPerSecond);

    QByteArray out("FLV\x01\x01\x00\x00\x00\x09\x00\x00\x00\x00", 13);

    QByteArray meta;
    meta.append(char(2));            // string marker
    appendAmfName(meta, "onMetaData");
    meta.append(char(8));            // ECMA array marker
    appendBigEndian(meta, 5, 4);
    appendAmfNumber(meta, "duration", double(frames) / framesPerSecond);
    appendAmfNumber(meta, "width", pictureWidth);
    appendAmfNumber(meta, "height", pictureHeight);
    appendAmfNumber(meta, "framerate", framesPerSecond);
    appendAmfNumber(meta, "videocodecid", 2);
    meta.append("\x00\x00\x09", 3);  // end of the array
    appendTag(out, tagScript, 0, meta);

    for (int i = 0; i < frames; ++i) {
        QByteArray data(1, char(keyFrameSorenson));
        data.append(picture(i, colour));
        appendTag(out, tagVideo, quint32(i * 1000 / framesPerSecond), data);
    }
    return out;
}

} // namespace standin
