#pragma once
// Routes button codes to the controller that owns the code's group of one
// hundred: a click of code 201 reaches the handler registered under 200.

#include <functional>
#include <map>

#include "core/Singleton.h"
#include "ui/PanelTypes.h"

class EventCallBack : public Singleton<EventCallBack> {
    friend class Singleton<EventCallBack>;

public:
    using OnHandleClick = std::function<void(PanelBtnType)>;
    static constexpr int STEP = 100;

    void Dispose() override {}

    // Refuses None and a code that is already registered (the first handler stays).
    void RegisterEventCallBack(PanelBtnType code, OnHandleClick handler);
    void RemoveEventCallBack(PanelBtnType code);
    // Calls the handler of the clicked code's group with the clicked code.
    void OnHandleBtnClick(PanelBtnType code);
    bool IsRegistered(PanelBtnType code) const { return btnCallBackDic.count(code) != 0; }

private:
    EventCallBack() = default;
    PanelBtnType GetPanelBtnType(PanelBtnType code) const;
    static bool IsSameType(PanelBtnType a, PanelBtnType b);

    std::map<PanelBtnType, OnHandleClick> btnCallBackDic;
};
