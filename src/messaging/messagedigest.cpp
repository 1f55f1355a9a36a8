/*
 * Computes a message text's MD5 signature with the key on both sides of the text. The second
 * overload uses this user's stored digest key.
 */
#include "messaging/messagedigest.h"

#include "messaging/peruseridentity.h"

#include <QCryptographicHash>

namespace ScObjects::Confluo {

SoString messageDigest(QByteArrayView text, QByteArrayView key)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(key);
    hash.addData("+");
    hash.addData(text);
    hash.addData("+");
    hash.addData(key);
    return hexWithoutPadding(hash.resultView());
}

SoString messageDigest(QByteArrayView text)
{
    return messageDigest(text, PerUserIdentity::get(QString::fromLatin1(PerUserIdentity::digestKeyValue)));
}

} // namespace ScObjects::Confluo
