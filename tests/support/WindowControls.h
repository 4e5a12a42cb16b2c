#pragma once

// A window's controls by their object names, as tests and the benchmarks reach them.

#include <QList>
#include <QMenu>
#include <QString>
#include <QWidget>

namespace detail {
template <class T>
void CollectControls(const QObject& parent, const QString& name, QList<T*>& found) {
    for (QObject* child : parent.children()) {
        // A window parented here (the field editor, the viewer) has controls of its own, some
        // of the same names; a menu is a window too, but its actions are this window's.
        const auto* widget = qobject_cast<QWidget*>(child);
        if (widget && widget->isWindow() && !qobject_cast<const QMenu*>(widget)) continue;
        if (child->objectName() == name)
            if (T* t = qobject_cast<T*>(child)) found.append(t);
        CollectControls(*child, name, found);
    }
}
}  // namespace detail

// The control of that object name and type if the window has built it (the wait bar is built
// on first use), or nullptr. Two of one name end the run: a test could reach the wrong one.
template <class T>
T* ControlIfBuilt(const QWidget& window, const char* name) {
    QList<T*> found;
    detail::CollectControls(window, QLatin1String(name), found);
    if (found.size() > 1)
        qFatal("%s: %d controls named \"%s\" of type %s (one expected)",
               qPrintable(window.objectName()), int(found.size()), name,
               T::staticMetaObject.className());
    return found.isEmpty() ? nullptr : found.front();
}

// The window's own control of that object name and type; a missing one ends the run with the
// name, since the test can go no further without it.
template <class T>
T* Control(const QWidget& window, const char* name) {
    T* control = ControlIfBuilt<T>(window, name);
    if (!control)
        qFatal("%s: no control named \"%s\" of type %s", qPrintable(window.objectName()), name,
               T::staticMetaObject.className());
    return control;
}
