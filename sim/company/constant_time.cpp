/*
 * Unequal sizes return false at once; otherwise each byte pair's XOR is ORed into one value, so
 * the loop always runs the full length.
 */
#include "company/constant_time.h"

bool equalInConstantTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}
