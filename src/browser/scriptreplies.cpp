/*
 * Turns a script's call into the replied() signal, arguments unchanged.
 */
#include "browser/scriptreplies.h"

void ScriptReplies::reply(int id, bool fulfilled, const QVariant &value)
{
    emit replied(id, fulfilled, value);
}
