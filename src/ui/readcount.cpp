/*
 * Reads a count from text and reports a refusal itself, so callers need only test for an empty
 * result. The two box overloads end in the text one; a null box counts as empty text and is
 * refused.
 */
#include "ui/readcount.h"

#include "base/invalidvalue.h"
#include "ui/dialogs.h"

#include <QLineEdit>

namespace ui {

std::optional<int> readCount(const QString& text, int min, int max, const QString& name)
{
    // Blanks around, an optional sign and digits; nothing else.
    const QString t = text.trimmed();
    bool digits = !t.isEmpty();
    // "+12" passes, while "+" alone, "1 000" and digits outside ASCII do not.
    for (qsizetype i = 0; i < t.size() && digits; ++i)
        digits = t[i].isDigit() ? t[i].unicode() < 128 : (i == 0 && (t[i] == '+' || t[i] == '-') && t.size() > 1);
    bool ok = false;
    const qlonglong value = digits ? t.toLongLong(&ok) : 0;
    // A number too long for 64 bits leaves ok false and gets the same message as one out of range.
    if (!ok || value < min || value > max) {
        Dialogs::error(QString::fromStdString(base::invalidValue(name.toStdString(), base::wholeNumber(min, max))));
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::optional<int> readCount(const QLineEdit* edit, int min, int max, const QString& name)
{
    return readCount(edit ? edit->text() : QString(), min, max, name);
}

std::optional<int> readCount(const QLineEdit* edit, const base::WholeOption& range)
{
    return readCount(edit, static_cast<int>(range.min), static_cast<int>(range.max), QString::fromUtf8(range.name));
}

} // namespace ui
