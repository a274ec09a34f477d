#pragma once

#include <QString>

// The code a code-entry field holds after the user typed or pasted `input`: its decimal digits only (digits of
// any script become the ASCII digit of the same value, since the identity service compares ASCII codes), at most
// `length` of them. "1234-5678" gives "12345678"; ten digits give the first eight.
QString filterOtpCode(const QString &input, int length);
