// The streaming members of TComponent. They arrive with the reader and writer.
#include "platform/component.h"

void TComponent::ReadState(TReader*) {
    throw EInvalidOperation("Component streaming is not available yet");
}

void TComponent::WriteState(TWriter*) {
    throw EInvalidOperation("Component streaming is not available yet");
}

void TComponent::DefineProperties(TFiler*) {}
