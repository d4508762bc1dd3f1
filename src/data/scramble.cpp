#include "scramble.h"

QByteArray Scramble(const QByteArray &bytes)
{
    static const char key[] = "quorbitaxe";
    QByteArray out = bytes;
    for (qsizetype i = 1; i <= out.size(); ++i) {
        // Position I uses key letter (I mod 10) + 1; the mask is the letter's code mod 10.
        const int mask = static_cast<unsigned char>(key[i % 10]) % 10;
        out[i - 1] = char(static_cast<unsigned char>(out[i - 1]) ^ mask);
    }
    return out;
}
