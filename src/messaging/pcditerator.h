#pragma once

#include "messaging/pcdlibrary.h"

namespace ScObjects {

// Walks the values that installer payloads contribute to the store: in
// every payload whose "ProductCode" is set, each key that is a domain path
// followed by a key name ("/velmor/confluo/zaveditor-9.0/ExecutablePath").
class PCDIterator
{
public:
    struct Entry
    {
        QByteArray domain; // with its trailing "/"
        QByteArray key;
        QByteArray value;
    };

    // Entries whose domain lies below root.
    PCDIterator(const PCDLibrary &library, QByteArrayView root);
    ~PCDIterator();
    PCDIterator(const PCDIterator &) = delete;
    PCDIterator &operator=(const PCDIterator &) = delete;

    // The next entry; false at the end.
    bool next(Entry *entry);

private:
    bool loadPayload();

    const PCDLibrary &m_library;
    QByteArray m_root;
    PCDLibrary::Session m_session = nullptr;
    QList<QByteArray> m_payloads;
    QList<Entry> m_pending;
};

} // namespace ScObjects
