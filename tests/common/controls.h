#pragma once
// Finding a window's controls by objectName in window tests: the names that
// tests and scripts rely on are the names the window gives.

#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

namespace testutil {

// The child of `root` of type T named `name`; a missing control fails the
// test with its name (GoogleTest reports the exception).
template <typename T>
T* control(const QObject& root, const QString& name)
{
    T* found = root.findChild<T*>(name);
    if (!found)
        throw std::runtime_error("no control named " + name.toStdString() + " in " + root.objectName().toStdString());
    return found;
}

template <typename T>
T* control(const QObject* root, const QString& name)
{
    return control<T>(*root, name);
}

} // namespace testutil
