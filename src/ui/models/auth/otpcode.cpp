#include "ui/models/auth/otpcode.h"

QString filterOtpCode(const QString &input, int length)
{
    QString code;
    for (const QChar character : input) {
        if (code.size() >= length) {
            break;
        }
        if (character.category() == QChar::Number_DecimalDigit) {
            code.append(QChar(u'0' + character.digitValue()));
        }
    }
    return code;
}
