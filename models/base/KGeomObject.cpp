/*
 * Ties a figure's lifetime to its drawing's figure list and fixes the order of a move's two steps,
 * which do nothing until a subclass fills them.
 */
#include "models/base/KGeomObject.h"

#include "models/base/KModelLines.h"
#include "models/base/KModelManager.h"

KGeomObject::KGeomObject(KModelLines& drawing) : drawing_(drawing), colour_(KModelManager::GetManager().GetDrawColor()) {
  drawing_.AddObject(this);
}

KGeomObject::~KGeomObject() { drawing_.RemoveObject(this); }

void KGeomObject::OnEndpointMoved(KEndpoint& endpoint) {
  Recompute(endpoint);
  BroadcastValue();
}

void KGeomObject::Recompute(KEndpoint&) {}

void KGeomObject::Draw(int) {}

void KGeomObject::BroadcastValue() {}
