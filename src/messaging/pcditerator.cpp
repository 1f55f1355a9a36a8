/*
 * Walks payload entries lazily. The payload names are fetched once at construction, and each next
 * call drains a pending list that loadPayload refills one payload at a time. Without an open
 * payload session, next always returns false.
 */
#include "messaging/pcditerator.h"

namespace ScObjects {

PCDIterator::PCDIterator(const PCDLibrary &library, QByteArrayView root)
    : m_library(library)
    , m_root(root.toByteArray())
{
    if (m_library.openPayloads(&m_session))
        m_library.payloads(m_session, &m_payloads);
    else
        m_session = nullptr;
}

PCDIterator::~PCDIterator()
{
    if (m_session)
        m_library.closePayloads(m_session);
}

bool PCDIterator::loadPayload()
{
    while (m_pending.isEmpty() && !m_payloads.isEmpty()) {
        const QByteArray payload = m_payloads.takeFirst();
        QByteArray productCode;
        // A payload whose ProductCode is missing or empty adds nothing.
        if (!m_library.payloadValue(m_session, payload, "ProductCode", &productCode) || productCode.isEmpty())
            continue;
        QList<QByteArray> keys;
        m_library.payloadKeys(m_session, payload, &keys);
        for (const QByteArray &path : keys) {
            const qsizetype slash = path.lastIndexOf('/');
            // A domain path below the root, and a key name after it.
            if (!path.startsWith(m_root) || slash < m_root.size() || slash + 1 >= path.size())
                continue;
            // For root "/r/" and path "/r/app/Key", the entry is domain "/r/app/" and key "Key". A
            // path like "/r/Key" fails the check above.
            Entry entry{path.left(slash + 1), path.mid(slash + 1), {}};
            if (m_library.payloadValue(m_session, payload, path, &entry.value))
                m_pending.append(entry);
        }
    }
    return !m_pending.isEmpty();
}

bool PCDIterator::next(Entry *entry)
{
    if (!m_session || !loadPayload())
        return false;
    *entry = m_pending.takeFirst();
    return true;
}

} // namespace ScObjects
