#pragma once

#include "player/qtkinemoplayer.h"

#include <QDomDocument>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QVariant>

// A call the host made into a recording test movie: the function's name,
// then its arguments.
using Call = QVariantList;

// The calls a recording movie received since the last time, oldest first.
inline QList<Call> takeCalls(QtKinemoPlayer *player)
{
    QDomDocument answer;
    answer.setContent(player->callFunction("takeCalls", nullptr));
    const QJsonArray calls = QJsonDocument::fromJson(answer.documentElement().text().toUtf8()).array();
    QList<Call> taken;
    for (const QJsonValue &call : calls)
        taken.append(call.toArray().toVariantList());
    return taken;
}
