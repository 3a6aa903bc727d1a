#pragma once
// Stands between the purchase manager and everything that reacts to purchases: totals the prices of
// successful purchases over the life of the install (plain numbers, whatever their currency), keeps the
// last successful purchase's currency for this run, and re-raises every purchase attempt.
//
// NOTE: it does not save when the total changes; the total reaches the store when the scene saves it
// (a save-all of the serialization center, or the scene wiring's save at session end).
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "framework/ads/IIAPManager.h"
#include "framework/serialization/ISerializableComponent.h"

namespace OsprelGames::Analytics {

class IAPUsageAnalyticsProvider : public Engine::Component, public Serialization::ISerializableComponent {
public:
    // Right after each purchase attempt of the manager, successful or not, with the same record.
    Engine::Event<const IAPPurchasingInfo&> IAPPurchasedEvent;

    // Editor field, set by the scene wiring: the object carrying the purchase manager. When left empty
    // the scene's first IIAPManager is used.
    Engine::Ref<Engine::SceneObject> _iapManagerTransform;

    // Sum of the prices of successful purchases, all time.
    [[nodiscard]] virtual float TotalIAPSpent() const { return _totalIAPSpent; }
    // The currency of the last successful purchase in this run; none before it.
    [[nodiscard]] virtual const std::optional<std::string>& CurrencyCode() const { return _currencyCode; }

    // "_totalIAPSpent".
    [[nodiscard]] Serialization::StatesDictionary GetSerializableStates() const override;
    void SetSerializableStates(const Serialization::StatesDictionary& states) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    virtual void OnIapPurchased(const IAPPurchasingInfo& purchasingInfo);
    virtual void DispatchIapPurchasedEvent(const IAPPurchasingInfo& purchasingInfo) {
        IAPPurchasedEvent.Raise(purchasingInfo);
    }

private:
    float _totalIAPSpent = 0;
    Engine::Ref<IIAPManager> _iapManager;
    std::optional<std::string> _currencyCode;
    Engine::EventToken _token = 0;
};

}  // namespace OsprelGames::Analytics
