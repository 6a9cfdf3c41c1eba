/*
 * Types a story into a text widget with one restartable routine.
 */
#include "quests/tutorial/TypingStart.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Text.h"

namespace pinehunt {

void TypingStart::Awake() {
    if (!txt) txt = Ref<Text>(GetComponent<Text>());
}

void TypingStart::OnEnable() {
    Type();
}

void TypingStart::Type() {
    // Two routines writing the same text would interleave their letters.
    if (routine_.valid()) StopCoroutine(routine_);
    routine_ = StartCoroutine(Typing());
}

Routine TypingStart::Typing() {
    typing_ = true;
    Time::setTimeScale(1);
    if (Text* text = txt.get()) text->text.assign(1, ' ');
    for (char letter : story) {
        // Fetched again for each letter, since the widget may disappear during the waits; the
        // typing then runs on without output.
        if (Text* text = txt.get()) text->text += letter;
        co_await WaitForSeconds{textTimer};
    }
    // typing() stays true through this pause, after the last letter has appeared.
    co_await WaitForSeconds{kEndPause};
    typing_ = false;
}

}  // namespace pinehunt
