/*
 * Factory helpers that each set one field of a default SimScript, leaving times at -1 so the
 * script applies to every request. only returns a limited copy and leaves the original unchanged.
 */
#include "http/sim_script.h"

SimScript SimScript::answer(int status, const QByteArray &body)
{
    SimScript script;
    script.replace = SimResponse::json(status, body);
    return script;
}

SimScript SimScript::answerWith(Handler handler)
{
    SimScript script;
    script.handler = std::move(handler);
    return script;
}

SimScript SimScript::delayed(std::chrono::milliseconds by)
{
    SimScript script;
    script.delay = by;
    return script;
}

SimScript SimScript::dropped()
{
    SimScript script;
    script.drop = true;
    return script;
}

SimScript SimScript::only(int count) const
{
    SimScript copy = *this;
    copy.times = count;
    return copy;
}
