/*
 * Walks a library list through its iterator and hands each key and value pair to a callback.
 * ObjectRef holders receive the iterator and each pair.
 */
#include "membership/dmslistreader.h"

#include "membership/dmsobjectref.h"
#include "membership/dmstagtext.h"
#include "membership/membershiplogging_p.h"

namespace DMS {

Dms::Result ForEachPair(Dms::Object *list, const std::function<bool(Dms::Object *key, Dms::Object *value)> &visit)
{
    if (!list)
        return Dms::ErrorResult;
    ObjectRef iterator;
    const Dms::Result opened = Dms::call<Dms::GetIteratorFn>(list, Dms::GetIteratorSlot, iterator.receive());
    if (opened != Dms::Ok || !iterator) {
        iterator.abandon();
        qCWarning(lcMembership) << "a list gave no iterator:" << ResultText(opened);
        // A call that reports Ok but hands out no iterator still counts as an error.
        return opened != Dms::Ok ? opened : Dms::ErrorResult;
    }
    // The cap stops an iterator that never reports EndOfList; reaching it gives ErrorResult.
    for (int taken = 0; taken < MaxListPairs; ++taken) {
        ObjectRef key;
        ObjectRef value;
        const Dms::Result next = Dms::call<Dms::NextFn>(iterator.get(), Dms::NextSlot, key.receive(), value.receive());
        if (next != Dms::Ok) {
            key.abandon();
            value.abandon();
            if (next == Dms::EndOfList)
                return Dms::Ok;
            qCWarning(lcMembership) << "a list's iterator failed:" << ResultText(next);
            return next;
        }
        // A visitor that returns false ends the walk with Ok, and a null visitor just runs the
        // list to its end; the pointers passed in belong to this pass's holders.
        if (visit && !visit(key.get(), value.get()))
            return Dms::Ok;
    }
    qCWarning(lcMembership) << "a list did not end after" << MaxListPairs << "pairs";
    return Dms::ErrorResult;
}

} // namespace DMS
