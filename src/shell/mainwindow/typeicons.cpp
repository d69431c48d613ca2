#include "shell/mainwindow/typeicons.h"

#include <QHash>
#include <QString>

// Outside any namespace: the resource initialiser is declared where this is called.
static void loadResources()
{
    // The resources live in a static library: register them once.
    static const bool loaded = [] {
        Q_INIT_RESOURCE(shellicons);
        return true;
    }();
    (void)loaded;
}

QPixmap typeIcon(std::string_view name)
{
    static QHash<QString, QPixmap> cache;
    if (name.empty())
        return {};
    const QString key = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    loadResources();
    QPixmap icon(":/typeicons/" + key + ".png");
    cache.insert(key, icon);
    return icon;
}
