#pragma once
// Everything of the task library in one include.

#include "platform/async/AsyncLocal.h"
#include "platform/async/Awaitables.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/ExceptionText.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/async/Scheduler.h"
#include "platform/async/Task.h"
#include "platform/async/WhenAll.h"
#include "platform/async/WhenAny.h"
