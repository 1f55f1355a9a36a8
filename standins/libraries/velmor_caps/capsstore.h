#pragma once

#include "velmor_caps.h"

#include <QString>
#include <QStringList>

// The store's files under one root folder, readable by a person:
//   domains/<path parts>/values.json   the text values of one domain
//   payloads/<collection>/<name>.json  one payload's text values
//   stamp                              the time of the last domain change
// Writers hold the root's lock file and replace files atomically.
class CapsStore
{
public:
    explicit CapsStore(const QString &root);

    // The store of this machine, in the common application-data folder.
    static QString machineRoot();

    bool exists() const;
    bool create() const;

    CapsResult subdomains(const QString &domain, QStringList *names) const;
    CapsResult keys(const QString &domain, QStringList *names) const;
    CapsResult value(const QString &domain, const QString &key, QString *text) const;
    CapsResult setValue(const QString &domain, const QString &key, const QString &text) const;
    // With a null key, removes the domain and its subdomains.
    CapsResult remove(const QString &domain, const QString &key) const;
    qint64 lastModified() const;

    // Payload names are "collection/name"; an empty collection lists all.
    CapsResult payloads(const QString &collection, QStringList *names) const;
    CapsResult payloadKeys(const QString &payload, QStringList *names) const;
    CapsResult payloadValue(const QString &payload, const QString &key, QString *text) const;
    qint64 payloadsLastModified() const;

private:
    QString domainFolder(const QString &domain) const;
    QString payloadFile(const QString &payload) const;
    void touchStamp() const;

    QString m_root;
};
