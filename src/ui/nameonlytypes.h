#pragma once
// The file types the open and save dialogs list, named from the file name
// alone. The default provider reads the first bytes of a file without a
// known extension, and that read blocks for ever on a file such as
// /proc/kmsg, freezing the dialog.

#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace ui {

class NameOnlyTypes : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
    }
};

} // namespace ui
