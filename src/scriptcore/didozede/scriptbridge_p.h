#pragma once

#include "scriptcore/ravuve/liveobject.h"

#include <QJSValue>
#include <QList>
#include <QObject>

class QJSEngine;

namespace DiDozede {

// The native side of the functions and accessors that a script sees for
// the properties of live components. Each script-visible property is one
// binding; a failed native call is thrown into the script as an Error whose
// "number" is the error code.
class ScriptBridge : public QObject
{
    Q_OBJECT
public:
    explicit ScriptBridge(QJSEngine *engine);

    // Makes every property of the component reachable on the script's
    // global object under its name.
    void expose(RaVuve::LiveComponent *component);

    Q_INVOKABLE QJSValue call(int binding, const QJSValue &arguments);
    Q_INVOKABLE QJSValue get(int binding);
    Q_INVOKABLE void put(int binding, const QJSValue &value);

    static RaVuve::Variant fromScript(const QJSValue &value);
    static QJSValue toScript(const RaVuve::Variant &value);

private:
    struct Binding
    {
        RaVuve::LiveComponent *component;
        RaVuve::PropertyEntry entry;
    };

    const Binding *binding(int index);
    void throwError(int code, const QString &message);
    // True when the component's call succeeded; otherwise the error is thrown.
    bool check(const Binding &binding, int code);

    QJSEngine *m_engine;
    QJSValue m_installer;
    QList<Binding> m_bindings;
};

} // namespace DiDozede
