/*
 * Keeps one handler per registered code and finds the one for a click by comparing groups of STEP
 * codes. The handler receives the clicked code, so it can tell the buttons of its group apart.
 */
#include "ui/EventCallBack.h"

#include "engine/Log.h"

void EventCallBack::RegisterEventCallBack(PanelBtnType code, OnHandleClick handler) {
    if (code == PanelBtnType::None) {
        Log::Error("the panelBtnType is none");
        return;
    }
    if (btnCallBackDic.count(code) != 0) {
        Log::Error("the panel type is already exist" + PanelBtnTypeName(code));
        return;
    }
    btnCallBackDic.emplace(code, std::move(handler));
}

void EventCallBack::RemoveEventCallBack(PanelBtnType code) { btnCallBackDic.erase(code); }

void EventCallBack::OnHandleBtnClick(PanelBtnType code) {
    const PanelBtnType registered = GetPanelBtnType(code);
    if (registered == PanelBtnType::None) {
        Log::Error("the panelBtnType is none" + PanelBtnTypeName(code));
        return;
    }
    const auto it = btnCallBackDic.find(registered);
    if (it != btnCallBackDic.end() && it->second) {
        // A handler may register or remove codes; call a copy.
        const OnHandleClick handler = it->second;
        handler(code);
    }
}

PanelBtnType EventCallBack::GetPanelBtnType(PanelBtnType code) const {
    // Codes are visited in ascending order, so the lowest registered code of a group answers: with
    // 200 and 250 registered, 260 goes to 200.
    for (const auto& [registered, handler] : btnCallBackDic) {
        if (IsSameType(registered, code)) {
            return registered;
        }
    }
    return PanelBtnType::None;
}

bool EventCallBack::IsSameType(PanelBtnType a, PanelBtnType b) {
    // Integer division drops the last two digits: 201 and 200 both give 2, while 300 gives 3.
    return static_cast<int>(a) / STEP == static_cast<int>(b) / STEP;
}
