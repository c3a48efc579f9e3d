; The Windows installer of Ostrel: the programs and their papers for all users, a Start menu
; folder, "Open with" for .log files, an uninstaller and an entry in "Apps & features". scripts/package --windows runs
;   makensis -DVERSION=x.y.z -DPUBLISHER=... -DFILES=files.nsh -DOUTFILE=setup.exe ostrel.nsi
; where files.nsh (made by the script from the release folder) defines the macros InstallFiles
; and RemoveFiles. Silent: setup.exe /S /D=C:\Folder, uninstall.exe /S.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
!include "LogicLib.nsh"
!include "${FILES}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Ostrel"
!define START_MENU "$SMPROGRAMS\Ostrel"
; "Open with" for logs: the application's own key, and its place in the list of .log files.
!define APPLICATION_KEY "Software\Classes\Applications\ostrel.exe"
!define LOG_KEY "Software\Classes\.log"
!define OPEN_WITH_LIST_KEY "${LOG_KEY}\OpenWithList"
!define OPEN_WITH_KEY "${OPEN_WITH_LIST_KEY}\ostrel.exe"

Name "Ostrel ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Ostrel"
RequestExecutionLevel admin
ShowInstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section
  SetShellVarContext all
  SetRegView 64
  !insertmacro InstallFiles
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; A command window that finds ostrel-report from any folder.
  CreateDirectory "${START_MENU}"
  SetOutPath "$INSTDIR"
  CreateShortCut "${START_MENU}\Ostrel.lnk" "$INSTDIR\ostrel.exe"
  CreateShortCut "${START_MENU}\Ostrel command prompt.lnk" "$SYSDIR\cmd.exe" \
    '/K set "PATH=$INSTDIR;%PATH%" && ostrel-report --version'
  CreateShortCut "${START_MENU}\Read me.lnk" "$INSTDIR\README.txt"

  ; The .log keys this install makes, noted so that the uninstaller takes those away again and
  ; leaves what was there before. Installing again keeps the first install's note.
  ${If} HKLM ${RegKeyIsEmpty} "${LOG_KEY}"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "MadeLogKey" 1
  ${EndIf}
  ${If} HKLM ${RegKeyIsEmpty} "${OPEN_WITH_LIST_KEY}"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "MadeOpenWithListKey" 1
  ${EndIf}
  WriteRegStr HKLM "${APPLICATION_KEY}" "FriendlyAppName" "Ostrel"
  WriteRegStr HKLM "${APPLICATION_KEY}\SupportedTypes" ".log" ""
  WriteRegStr HKLM "${APPLICATION_KEY}\shell\open\command" "" '"$INSTDIR\ostrel.exe" "%1"'
  WriteRegStr HKLM "${OPEN_WITH_KEY}" "" ""

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Ostrel"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${ICON_PROGRAM}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  SetRegView 64
  Delete "${START_MENU}\Ostrel.lnk"
  Delete "${START_MENU}\Ostrel command prompt.lnk"
  Delete "${START_MENU}\Read me.lnk"
  RMDir "${START_MENU}"
  DeleteRegKey HKLM "${OPEN_WITH_KEY}"
  ; The .log keys go only where this install made them and nothing else has come into them
  ; since (/ifempty: no value, no key below).
  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "MadeOpenWithListKey"
  ${If} $0 == 1
    DeleteRegKey /ifempty HKLM "${OPEN_WITH_LIST_KEY}"
  ${EndIf}
  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "MadeLogKey"
  ${If} $0 == 1
    DeleteRegKey /ifempty HKLM "${LOG_KEY}"
  ${EndIf}
  DeleteRegKey HKLM "${APPLICATION_KEY}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  !insertmacro RemoveFiles
  Delete "$INSTDIR\uninstall.exe"
  ; Last, so that its going shows the end; and only when empty: the folder may hold what the
  ; user put there.
  RMDir "$INSTDIR"
SectionEnd
