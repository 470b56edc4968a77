/*
 * Maps each view flag to a newly created popup class, hands the popup its controller and returns
 * it as a plain PopBox, so the caller needs no concrete view type.
 */
#include "Classes/login/LoginPopups.h"

#include "Classes/login/LoginNoView.h"
#include "Classes/login/LoginView.h"
#include "Classes/login/QuickRegisterView.h"
#include "Classes/login/RegisterView.h"

namespace LoginPopups {

namespace {

template <class View>
View* withController(View* view, LoginViewHost* controller) {
    // A create that failed gives null, which passes through to the caller unchanged.
    if (view) view->setController(controller);
    return view;
}

}  // namespace

PopBox* create(LoginViewHost::ViewFlag flag, LoginViewHost* controller) {
    switch (flag) {
        case LoginViewHost::ViewFlagQuickRegister:
            return withController(QuickRegisterView::create(), controller);
        case LoginViewHost::ViewFlagLogin:
        case LoginViewHost::ViewFlagBind: {
            LoginNoView* view = withController(LoginNoView::create(), controller);
            // Both flags share one class, so the flag also picks the mode: ViewFlagBind gives
            // setBind(true), ViewFlagLogin setBind(false).
            if (view) view->setBind(flag == LoginViewHost::ViewFlagBind);
            return view;
        }
        case LoginViewHost::ViewFlagRegister:
            return withController(RegisterView::create(), controller);
        case LoginViewHost::ViewFlagAccountList:
            return withController(LoginView::create(), controller);
        case LoginViewHost::ViewFlagNone:
            break;
    }
    return nullptr;
}

}  // namespace LoginPopups
