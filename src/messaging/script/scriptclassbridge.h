#pragma once

#include "messaging/script/evaluationwatchdog.h"
#include "messaging/script/scriptliveobject.h"

#include <QHash>
#include <QJSValue>
#include <QObject>

#include <functional>
#include <memory>

class QJSEngine;

namespace DiDozede {
class Engine;
}

namespace ScObjects {

class HeaderObject;

// Gives script classes to an engine: constructors with class members,
// prototypes with instance members, and script objects for native live
// objects. One bridge per engine, living as long as the engine; natives are
// kept by their script objects and go with them.
class ScriptClassBridge : public QObject
{
    Q_OBJECT
public:
    // Makes an instance from the constructor's arguments.
    using Factory = std::function<std::shared_ptr<ScriptLiveObject>(const QList<RaVuve::Variant> &)>;

    // The engine's bridge, made on first use.
    static ScriptClassBridge *forEngine(DiDozede::Engine *engine);
    ~ScriptClassBridge() override;

    DiDozede::Engine *engine() const { return m_engine; }
    QJSEngine *jsEngine() const;

    // Defines the global constructor name. Its instances carry the members
    // of instanceTable, made by factory; classObject answers the members
    // of the constructor itself. Hidden members do not enumerate.
    // False when the name is taken.
    bool defineClass(const QString &name, const QList<RaVuve::PropertyEntry> &instanceTable,
                     std::shared_ptr<ScriptLiveObject> classObject, Factory factory);
    // The script object of a native of a defined class.
    QJSValue wrap(std::shared_ptr<ScriptLiveObject> object);
    // A script object whose every property is a header of the message.
    QJSValue wrapHeaders(std::shared_ptr<HeaderObject> headers);

    // What calling a script function gave: code 0 and the text form of its
    // value, or the code and message of what it threw.
    struct Outcome
    {
        int code = RaVuve::NoError;
        QString text;
    };
    Outcome invoke(const QJSValue &function, const QJSValue &self, const QJSValueList &arguments);

    // invoke() for a script run on behalf of a message, which any process
    // of the user can send: past the time limit it is stopped, and so is
    // every wait it starts; the outcome is then an error that says so.
    Outcome invokeForMessage(const QJSValue &function, const QJSValue &self, const QJSValueList &arguments);
    static constexpr std::chrono::milliseconds defaultMessageTimeLimit{5000};
    void setMessageTimeLimit(std::chrono::milliseconds limit);

    // Ends the running native call with a script exception of that code.
    void throwError(int code, const QString &message);

    // The script side's way in; not for native callers.
    Q_INVOKABLE QJSValue construct(int classIndex, const QJSValue &arguments);
    Q_INVOKABLE QJSValue get(const QJSValue &holder, uint id, const QJSValue &self);
    Q_INVOKABLE void put(const QJSValue &holder, uint id, const QJSValue &value, const QJSValue &self);
    Q_INVOKABLE QJSValue call(const QJSValue &holder, uint id, const QJSValue &arguments, const QJSValue &self);
    Q_INVOKABLE QJSValue headerGet(const QJSValue &holder, const QString &name);
    Q_INVOKABLE void headerPut(const QJSValue &holder, const QString &name, const QJSValue &value);
    Q_INVOKABLE QStringList headerNames(const QJSValue &holder);

Q_SIGNALS:
    // Emitted while the engine goes away, so that what waits on it lets go.
    void signalEngineGone();

private:
    explicit ScriptClassBridge(DiDozede::Engine *engine);

    struct ClassRecord
    {
        QString name;
        Factory factory;
        QJSValue prototype;
    };

    QJSValue holderFor(std::shared_ptr<RaVuve::LiveBase> object);
    ScriptLiveObject *liveObject(const QJSValue &holder, uint id, const RaVuve::PropertyEntry **entry);
    HeaderObject *headerObject(const QJSValue &holder);
    // True when the native reported no failure; otherwise it is thrown.
    bool check(RaVuve::LiveBase &object, const RaVuve::PropertyEntry &entry, int code);
    QJSValue result(ScriptScope &scope, const RaVuve::Variant &scalar);

    DiDozede::Engine *m_engine;
    EvaluationWatchdog m_watchdog{defaultMessageTimeLimit};
    QJSValue m_helpers;
    QList<ClassRecord> m_classes;
    QHash<QString, qsizetype> m_classIndex;
};

} // namespace ScObjects
