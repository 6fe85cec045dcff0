/*
 * Sends a bare event name, by call or on enabling.
 */
#include "promotion/SendAnalyticsEvent.h"

#include "host/util/Analytics.h"

void SendAnalyticsEvent::OnEnable() {
    if (triggerOnEnable) SendEvent();
}

void SendAnalyticsEvent::SendEvent() {
    host::Analytics::Send(eventName);
}
