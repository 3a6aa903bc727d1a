#pragma once
// Marks an operation that the editor offers as a button, with the arguments the button passes. Listed
// in a table on the owner that tools read:
//
//   static constexpr auto EditorMethods() {
//       return std::make_tuple(ExposeMethodInEditorAttribute{"LoadNextLevel", &LevelManager::LoadNextLevel},
//                              ExposeMethodInEditorAttribute{"AddCoins", &Wallet::AddCoins, false, false,
//                                                            std::tuple{100}});
//   }
#include <functional>
#include <string_view>
#include <tuple>

namespace OsprelGames::Tools {

template <class Owner, class Method, class Parameters = std::tuple<>>
class ExposeMethodInEditorAttribute {
public:
    constexpr ExposeMethodInEditorAttribute(std::string_view name, Method Owner::*method,
                                            bool isValueChange = false, bool isForceExecuteInEditMode = false,
                                            Parameters parameterValues = {})
        : name(name),
          method(method),
          _isValueChange(isValueChange),
          _isForceExecuteInEditMode(isForceExecuteInEditMode),
          _parameterValues(parameterValues) {}

    // The operation's name, as the button shows it.
    std::string_view name;
    Method Owner::*method;

    // Whether pressing the button counts as a change of the owner's values (to be saved).
    [[nodiscard]] constexpr bool IsValueChange() const { return _isValueChange; }
    // Whether the button also works while the game is not running.
    [[nodiscard]] constexpr bool IsForceExecuteInEditMode() const { return _isForceExecuteInEditMode; }
    // The arguments of the call.
    [[nodiscard]] constexpr const Parameters& ParameterValues() const { return _parameterValues; }

    // What a button press does: calls the operation on `owner` with the parameter values.
    decltype(auto) Invoke(Owner& owner) const {
        return std::apply([&](const auto&... arguments) { return std::invoke(method, owner, arguments...); },
                          _parameterValues);
    }

private:
    bool _isValueChange;
    bool _isForceExecuteInEditMode;
    Parameters _parameterValues;
};

}  // namespace OsprelGames::Tools
